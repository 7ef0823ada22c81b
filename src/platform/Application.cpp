#include "platform/Application.h"
#include "platform/FocusMarkStyle.h"
#include "platform/MessageService.h"
#include <QFontDatabase>
#include <QImageReader>
#include <QLocale>
#include <QThreadPool>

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
    // The first picture read without a named format asks every image-format plugin
    // whether it reads it, which loads them all (about 2 ms); the style's group-box
    // frame and icons are such reads, in the first window's first paint. The plugins
    // are loaded on another thread while that window is built; a read that comes
    // first waits for them, as it would have loaded them itself.
    QThreadPool::globalInstance()->start([] { QImageReader::supportedImageFormats(); });
    // The first text measured reads the system's font configuration and list, about
    // a quarter of the start; the first window's making before that needs no font. It
    // is read here on a thread of its own while that window is made: the font list is
    // locked while it is read, so a window that needs a font first waits for it
    // rather than reading it a second time.
    m_fonts = std::thread([] { QFontDatabase::families(); });
}

Application::~Application() {
    m_fonts.join(); // the list is the application's: it must be read before the end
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
