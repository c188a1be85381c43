#pragma once

#include <exception>
#include <string>

#include <QThread>

// Runs changeDatabase for one file off the GUI thread: its full integrity
// check reads the whole file, seconds for a large company's database. The
// caller waits for finished(), then takes the outcome with result().
class ChangeDatabaseThread : public QThread
{
    Q_OBJECT

public:
    ChangeDatabaseThread(const std::string &path, QObject *parent = nullptr);

    // changeDatabase's code, or what it threw, thrown again here.
    int result() const;

protected:
    void run() override;

private:
    const std::string m_path;
    int m_result = 1;
    std::exception_ptr m_failure;
};
