#pragma once

#include <QString>

// The system clipboard, reduced to what the console's copy action needs.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString& text) = 0;
};
