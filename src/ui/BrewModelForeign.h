#pragma once

#include "model/BrewModel.h"

#include <QtQml/qqml.h>

// Makes the model's type known to QML (for typed properties and tooling) without teaching the
// model about QML. The one instance is handed to the views by the application.
struct BrewModelForeign {
    Q_GADGET
    QML_FOREIGN(BrewModel)
    QML_NAMED_ELEMENT(BrewModel)
    QML_UNCREATABLE("The application creates the one model.")
};
