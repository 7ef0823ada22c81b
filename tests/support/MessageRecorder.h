#pragma once
// Answers and records every message box while it lives, so a test can assert the
// exact kind and text shown.
#include "platform/MessageService.h"
#include <QList>
#include <QString>
#include <functional>

class MessageRecorder : public MessageService {
public:
    struct Entry {
        MessageKind kind;
        QString text;
    };
    MessageRecorder();           // installs itself
    ~MessageRecorder() override; // restores the default service

    bool show(MessageKind kind, const QString& text) override;

    // Answers for the next confirmations, in order; when none is queued the
    // default answer is given.
    void queueAnswers(std::initializer_list<bool> answers);
    bool defaultAnswer = false;
    // Runs when a box is shown (after it is recorded), for acting inside a modal step.
    std::function<void(const Entry&)> onShow;

    QList<Entry> entries;
    void clear() { entries.clear(); }
    int count() const { return int(entries.size()); }
    const Entry& last() const { return entries.back(); }
    QStringList texts() const;

private:
    QList<bool> m_answers;
};

const char* kindName(MessageKind k);
