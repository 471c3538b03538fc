/*
 * Implements each service interface without touching the desktop, so a model given inert() runs
 * with every pointer set. Each call builds new objects, and two results share nothing.
 */
#include "platform/PlatformServices.h"

namespace {

class InertActivity final : public ActivityInhibitor {
public:
    // Returns a real token rather than null, so callers can hold and drop it as usual.
    std::unique_ptr<Token> begin(const QString&) override { return std::make_unique<Token>(); }
};

class InertClipboard final : public Clipboard {
public:
    void setText(const QString&) override {}
};

class InertFileDialogs final : public FileDialogs {
public:
    std::optional<QString> chooseSaveFile(const QString&, const QString&, const QString&,
                                          const QString&) override {
        // Nothing is also what a cancelled dialog returns, so callers take their cancel path.
        return std::nullopt;
    }
    std::optional<QString> chooseOpenFile(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
};

class InertUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl&) override { return false; }
};

class InertTerminator final : public AppTerminator {
public:
    void quit() override {}
};

} // namespace

PlatformServices PlatformServices::inert() {
    // Values are matched to the struct's fields by position, so keep both in the same order.
    return {std::make_shared<InertActivity>(), std::make_shared<InertClipboard>(),
            std::make_shared<InertFileDialogs>(), std::make_shared<InertUrlOpener>(),
            std::make_shared<InertTerminator>()};
}
