/*
 * Shows messages as modal Qt boxes unless another service has been installed. Callers reach either
 * one through instance(), which checks the shared pointer g_installed on each call, so an install
 * takes effect from the next message on.
 */
#include "platform/MessageService.h"
#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace {

class BoxService : public MessageService {
public:
    bool show(MessageKind kind, const QString& text) override {
        QWidget* parent = QApplication::activeWindow();
        // Without a window manager nobody gives the keyboard back to the window
        // under the box, so it is handed back here.
        struct GiveBack {
            // A QPointer, because the box runs its own event loop and the window may be deleted
            // meanwhile. The destructor runs after the box has closed, whichever return is taken.
            QPointer<QWidget> window;
            ~GiveBack() {
                if (window && window->isVisible())
                    window->activateWindow();
            }
        } giveBack{parent};
        const QString title = QApplication::applicationName();
        switch (kind) {
        case MessageKind::Confirmation:
            // No is the default button, and dismissing the box with Esc also counts as No, so only
            // an explicit Yes gives true.
            return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                         QMessageBox::No) == QMessageBox::Yes;
        case MessageKind::Information:
            QMessageBox::information(parent, title, text);
            return true;
        case MessageKind::Warning:
            QMessageBox::warning(parent, title, text);
            return true;
        case MessageKind::Error:
            QMessageBox::critical(parent, title, text);
            return true;
        }
        return true;
    }
};

MessageService* g_installed = nullptr;

} // namespace

MessageService& MessageService::instance() {
    static BoxService standard;
    return g_installed ? *g_installed : standard;
}

void MessageService::install(MessageService* service) {
    // The pointer is only borrowed: the service must outlive its use here or be replaced first.
    g_installed = service;
}
