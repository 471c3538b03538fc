#include "app/FontWarmUp.h"

#include <QFontDatabase>
#include <QThread>

FontWarmUp::FontWarmUp()
    // Asking for the families makes Qt read the whole font database under its own lock.
    : m_thread(QThread::create([] { QFontDatabase::families(); })) {
    m_thread->setObjectName(QStringLiteral("FontWarmUp"));
    m_thread->start();
}

FontWarmUp::~FontWarmUp() {
    wait();
}

void FontWarmUp::wait() {
    m_thread->wait();
}
