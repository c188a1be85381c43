// Fills a new database file with a made-up company, for trying reports and
// measuring by hand:
//     kestravion_fillcompany --employees 500 --years 3 --schedules company.sqlite

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>

#include "storage/connectionpool.h"
#include "syntheticcompany.h"

namespace {

// Reads the named option's value as an int; text that is not a whole number (for example "5x" or
// an empty value) throws invalid_argument naming the option, which main catches and prints before
// returning 1.
int intOption(const QCommandLineParser &parser, const char *name)
{
    bool ok = false;
    const int value = parser.value(QString::fromLatin1(name)).toInt(&ok);
    if (!ok)
        throw std::invalid_argument(std::string("--") + name + " needs a whole number");
    return value;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Writes a made-up company (departments, employees and their IN/OUT "
                                     "events on working days) into a new database file.");
    parser.addHelpOption();
    parser.addOptions({
        {"employees", "Number of employees.", "n", "500"},
        {"departments", "Number of departments (0: none).", "n", "10"},
        {"years", "Years of events up to the last day.", "n", "3"},
        {"first-day", "First day with events, yyyy-MM-dd (instead of --years).", "date"},
        {"last-day", "Last day with events, yyyy-MM-dd.", "date", "2024-06-28"},
        {"seed", "Seed of the made-up data.", "n", "1"},
        {"absence-percent", "Share of working days without events.", "percent", "5"},
        {"schedules", "Also a day and a night shift with rounding rules, assigned to everyone, "
                      "and absence kinds with their assignments."},
    });
    parser.addPositionalArgument("file", "The database file to create.");
    // Handles --help and rejects unknown options by itself, exiting before any of the code below
    // runs.
    parser.process(app);
    // Exactly one file name must follow the options; anything else prints the help and exits with
    // 1.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(1);

    try {
        SyntheticCompanyOptions options;
        options.employees = intOption(parser, "employees");
        options.departments = intOption(parser, "departments");
        options.seed = std::uint32_t(intOption(parser, "seed"));
        options.absencePercent = intOption(parser, "absence-percent");
        // The one --schedules switch sets all three flags at once through the chained assignment.
        options.shifts = options.roundingRules = options.absences = parser.isSet("schedules");
        // A date that does not read as yyyy-MM-dd gives an invalid QDate, which is passed on as it
        // is.
        options.lastDay = QDate::fromString(parser.value("last-day"), Qt::ISODate);
        // Counting back whole years and adding one day makes the span include both ends: with the
        // defaults 2024-06-28 and 3 years, the first day is 2021-06-29. When --first-day is given,
        // --years is never read, so a bad --years value is not reported then.
        options.firstDay = parser.isSet("first-day")
            ? QDate::fromString(parser.value("first-day"), Qt::ISODate)
            : options.lastDay.addYears(-intOption(parser, "years")).addDays(1);
        // Runs before the database file is created, so if it throws, no file has been made yet.
        checkSyntheticCompanyOptions(options);

        const QString file = parser.positionalArguments().front();
        if (!createDatabaseFromDefault(file)) {
            std::fprintf(stderr, "Cannot create %s: it exists, or the folder is not writable.\n",
                         qPrintable(file));
            return 1;
        }
        // Started after the file is created, so only the filling is timed.
        QElapsedTimer timer;
        timer.start();
        const SyntheticCompany company = fillSyntheticCompany(options);
        closeAllSessions();
        // The elapsed milliseconds are shown as seconds with one decimal, so 12345 ms prints as
        // 12.3 s.
        std::printf("%s: %zu employees, %zu departments, %lld events from %s to %s (%.1f s)\n",
                    qPrintable(file), company.employeeIds.size(), company.departmentNames.size(),
                    company.eventCount, qPrintable(options.firstDay.toString(Qt::ISODate)),
                    qPrintable(options.lastDay.toString(Qt::ISODate)), double(timer.elapsed()) / 1000.0);
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
