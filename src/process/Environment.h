#pragma once

#include <QMap>
#include <QString>

// A complete process environment: variable name to value. Ordered so that what a child
// receives does not depend on hashing.
using Environment = QMap<QString, QString>;
