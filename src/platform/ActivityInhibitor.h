#pragma once

#include <QString>

#include <memory>

// Keeps the machine awake while a Homebrew command runs, and has a shutdown wait until the app
// has stopped it. The activity lasts as long as the
// returned token lives.
class ActivityInhibitor {
public:
    class Token {
    public:
        virtual ~Token() = default;
    };

    virtual ~ActivityInhibitor() = default;
    // Never fails: where the desktop offers no inhibitor the token simply does nothing.
    virtual std::unique_ptr<Token> begin(const QString& reason) = 0;
};
