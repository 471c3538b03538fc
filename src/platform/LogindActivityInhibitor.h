#pragma once

#include "platform/ActivityInhibitor.h"

// Blocks system sleep through systemd-logind while a token lives. Where no system bus or logind
// is reachable the token is inert, so a command never fails for want of an inhibitor.
class LogindActivityInhibitor final : public ActivityInhibitor {
public:
    std::unique_ptr<Token> begin(const QString& reason) override;
};
