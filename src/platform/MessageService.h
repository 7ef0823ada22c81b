#pragma once
#include <QString>
#include <exception>

class QWidget;

// Every message box of the program is shown through one service, so that tests can
// answer and record them. The default service shows modal Qt message boxes.
enum class MessageKind { Confirmation, Information, Warning, Error };

class MessageService {
public:
    virtual ~MessageService() = default;
    // Shows one box; for a confirmation the result is true on Yes, otherwise true.
    virtual bool show(MessageKind kind, const QString& text) = 0;

    static MessageService& instance();
    // Installs another service (tests); nullptr restores the default. Not owned.
    static void install(MessageService* service);
};

// The silent end of an action: it unwinds the current handler and is never shown.
class AbortAction : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};
