#pragma once

#include <functional>

#include <QCoreApplication>
#include <QString>

// A delete of several rows a page showed, one write per row. A row another
// program changed meanwhile (VKR_DB_ROW_CHANGED) is left as stored and the
// run goes on with the others; any other failure stops the run and passes
// on. The page then tells from it how many rows went and why the rest did
// not, and announces what was deleted either way.
class DeleteRun
{
    Q_DECLARE_TR_FUNCTIONS(DeleteRun)

public:
    // Runs deleteOne for the rows 0 to count - 1 in order, letting pending
    // events run between rows.
    void run(int count, const std::function<void(int)> &deleteOne);

    // The rows deleteOne went through; a page that keeps some of them for
    // a reason of its own counts those itself.
    int deleted() const { return m_deleted; }
    int refused() const { return m_refused; }
    // What message() says of the refused rows beside other outcomes.
    QString refusedText() const;

    // The status text once the run ended, and whether it is an error.
    // doneText is the page's own text for the rows deleted; failure the
    // translated text of what stopped the run, empty when nothing did.
    // "Nothing was changed" is said only where nothing was.
    QString message(const QString &doneText, const QString &failure = QString()) const;
    bool isError(const QString &failure = QString()) const { return m_refused > 0 || !failure.isEmpty(); }

private:
    int m_deleted = 0;
    int m_refused = 0;
};
