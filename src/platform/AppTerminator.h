#pragma once

// Ends the application (used by the self-update once its replacement script runs).
class AppTerminator {
public:
    virtual ~AppTerminator() = default;
    virtual void quit() = 0;
};
