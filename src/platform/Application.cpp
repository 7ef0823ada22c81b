#include "platform/Application.h"
#include "platform/FocusMarkStyle.h"
#include "platform/MessageService.h"
#include <QLocale>

namespace {
Application::ExceptionHook& hook() {
    static Application::ExceptionHook h;
    return h;
}
} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // The shop reads Indonesian names, "." between thousands and "," before
    // decimals, whatever locale the computer was set up with: date pickers, their
    // calendars and spin boxes take this one before any of them is made.
    QLocale::setDefault(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    setStyle(new TFocusMarkStyle(style()->name()));
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const AbortAction&) {
        return true;
    } catch (const std::exception& e) {
        handleException(receiver, e);
        return true;
    }
}

void Application::setExceptionHook(ExceptionHook h) {
    hook() = std::move(h);
}

void Application::handleException(QObject* sender, const std::exception& error) {
    if (dynamic_cast<const AbortAction*>(&error))
        return;
    if (hook()) {
        try {
            hook()(sender, error);
        } catch (const AbortAction&) {
        } catch (const std::exception& e) {
            qWarning("error while reporting an error: %s", e.what());
        }
        return;
    }
    MessageService::instance().show(MessageKind::Warning, QString::fromUtf8(error.what()));
}
