/*
 * Sends messages to the shared MessageService and turns caught errors into warnings. The abort
 * functions show their text and then throw AbortAction; ShowDBError shows nothing for that type,
 * so the user is not told twice. ShowDBError sorts a caught error by type and passes what is
 * neither an abort nor a refusal to HandleDBError, which may reconnect and re-read the sending
 * query instead of warning.
 */
#include "units/KsMessages.h"
#include "platform/DbQuery.h"
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

const QString SSavedSuccessfully = QStringLiteral("Your data has been saved successfully.");

bool Confirm(const QString& msg) {
    return MessageService::instance().show(MessageKind::Confirmation, msg);
}

void ShowInfo(const QString& msg) {
    MessageService::instance().show(MessageKind::Information, msg);
}

void ShowWarning(const QString& msg) {
    MessageService::instance().show(MessageKind::Warning, msg);
}

void ShowError(const QString& msg) {
    MessageService::instance().show(MessageKind::Error, msg);
}

void AbortWithWarning(const QString& msg) {
    ShowWarning(msg);
    throw AbortAction();
}

void AbortWithError(const QString& msg) {
    ShowError(msg);
    throw AbortAction();
}

bool CheckRequired(QWidget* control, const QString& caption, bool isEmpty) {
    if (!isEmpty)
        return true;
    if (control) {
        // Bring forward every page on the way up, so a field on a hidden tab is seen.
        for (QWidget* w = control; w && w->parentWidget(); w = w->parentWidget()) {
            QWidget* p = w->parentWidget();
            if (auto* stack = qobject_cast<QStackedWidget*>(p)) {
                stack->setCurrentWidget(w);
                // QTabWidget keeps its pages in an inner stack, so the page is also set through
                // the tab widget to keep the selected tab in step.
                if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                    tabs->setCurrentWidget(w);
            }
            if (!w->isVisible() && !w->isWindow() && p->isVisible())
                w->show();
        }
        control->setFocus(Qt::OtherFocusReason);
    }
    // This throws, so an empty field reaches the caller as AbortAction and not as a false result.
    AbortWithWarning(caption + QStringLiteral(" harus diisi"));
}

bool HandleDBError(QObject* sender, const std::exception& e) {
    auto* err = dynamic_cast<const db::DbError*>(&e);
    if (!err)
        return false;
    auto* ds = qobject_cast<db::Query*>(sender);
    // Other senders have nothing to re-read and go straight to the warning, as does a reconnect
    // that fails or is not allowed.
    if (err->isConnectionLost() && ds && ds->connection()) {
        bool ok = false;
        try {
            if (ds->connection()->canReconnect()) {
                ds->connection()->reconnect();
                ok = ds->connection()->isConnected();
            }
        } catch (const db::DbError&) {
            ok = false;
        }
        if (ok) {
            // Re-read; a dataset that still holds its rows keeps its position.
            ds->refresh(); // its errors go to the caller
            return true;
        }
    }
    // A save that lost its session must not fail unseen: its work was rolled back.
    ShowWarning(UserErrorText(e));
    return true;
}

void ShowDBError(QObject* sender, const std::exception& e) {
    if (dynamic_cast<const AbortAction*>(&e))
        return;
    if (auto* r = dynamic_cast<const EKsRefusal*>(&e)) {
        ShowWarning(r->message());
        return;
    }
    // False means that e was no database error and nothing has been shown yet.
    if (!HandleDBError(sender, e))
        ShowWarning(ErrorText(e));
}
