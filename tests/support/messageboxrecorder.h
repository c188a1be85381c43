#pragma once

#include <QList>

#include "ui/common/messagebox.h"

// Takes the place of the message boxes while it lives: every call of
// showMessageBox and showQuestionBox is recorded, and questions get the
// answer set with answerQuestions (Yes by default).
class MessageBoxRecorder
{
public:
    MessageBoxRecorder()
    {
        setMessageBoxAnswerFunction([this](const MessageBoxRequest &request) {
            m_requests.append(request);
            return m_answer;
        });
    }
    ~MessageBoxRecorder() { setMessageBoxAnswerFunction({}); }

    MessageBoxRecorder(const MessageBoxRecorder &) = delete;
    MessageBoxRecorder &operator=(const MessageBoxRecorder &) = delete;

    void answerQuestions(bool yes) { m_answer = yes; }
    const QList<MessageBoxRequest> &requests() const { return m_requests; }

private:
    QList<MessageBoxRequest> m_requests;
    bool m_answer = true;
};
