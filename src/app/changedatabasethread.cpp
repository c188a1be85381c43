#include "app/changedatabasethread.h"

#include <exception>
#include <thread>

#include <QEventLoop>

#include "core/queuedcall.h"
#include "storage/databasefiles.h"

int changeDatabaseOffTheGuiThread(const std::string &path)
{
    int result = 1;
    std::exception_ptr failure;
    QEventLoop waiting;
    // A plain thread, joined below: the join orders its writes before the
    // reads here, in a way the thread sanitizer sees too.
    std::thread worker([&] {
        try {
            result = changeDatabase(path);
        } catch (...) {
            // Carried to the GUI thread, which shows it as before.
            failure = std::current_exception();
        }
        queueCall(&waiting, [&waiting] { waiting.quit(); });
    });
    waiting.exec();
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
    return result;
}
