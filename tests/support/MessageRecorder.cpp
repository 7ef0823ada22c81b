/*
 * Replaces the message service while the recorder lives: each box is recorded, handed to the hook,
 * and then answered without a window.
 */
#include "support/MessageRecorder.h"
#include <QStringList>

MessageRecorder::MessageRecorder() {
    MessageService::install(this);
}

MessageRecorder::~MessageRecorder() {
    MessageService::install(nullptr);
}

bool MessageRecorder::show(MessageKind kind, const QString& text) {
    entries.append({kind, text});
    if (onShow)
        onShow(entries.back());
    // The other kinds return here without consuming a queued answer.
    if (kind != MessageKind::Confirmation)
        return true;
    // Queued answers go out first in, first out. After two are queued, a third confirmation gets
    // defaultAnswer.
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return defaultAnswer;
}

void MessageRecorder::queueAnswers(std::initializer_list<bool> answers) {
    for (bool a : answers)
        m_answers.append(a);
}

QStringList MessageRecorder::texts() const {
    QStringList l;
    for (const auto& e : entries)
        l << e.text;
    return l;
}

const char* kindName(MessageKind k) {
    switch (k) {
    case MessageKind::Confirmation:
        return "Confirmation";
    case MessageKind::Information:
        return "Information";
    case MessageKind::Warning:
        return "Warning";
    case MessageKind::Error:
        return "Error";
    }
    return "?";
}
