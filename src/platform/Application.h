#pragma once
#include <QApplication>
#include <exception>
#include <functional>
#include <thread>

// Qt does not carry exceptions through its event loop, so every exception that
// leaves an event handler is caught here and handed to one hook (the main window
// sets it to ShowDBError). The silent end of an action is swallowed. It also sets
// the program's one locale, whatever the computer's.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;
    bool notify(QObject* receiver, QEvent* event) override;

    using ExceptionHook = std::function<void(QObject* sender, const std::exception& error)>;
    static void setExceptionHook(ExceptionHook hook);
    // Hands an exception to the hook (or swallows an AbortAction); for code that
    // catches at its own boundary, such as a timer or a queued call.
    static void handleException(QObject* sender, const std::exception& error);

private:
    std::thread m_fonts; // reads the system's font list while the first window is built
};
