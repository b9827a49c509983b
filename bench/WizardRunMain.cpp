// Times the run of one session file (as the wizard maps it) in one process along the two roads a run can take: the
// command line's (the session executor with the log outputer) and the wizard's (the session
// opened at the summary, Next, the run on the run page with its progress display and event
// processing). The target table is emptied before each run; each road runs twice, alternating,
// and the better time of each is printed with the ratio. A last wizard run, not timed, measures
// how long the window goes without handling events: a 5 ms timer notes each time it gets to run,
// and the longest gaps between two of its turns are printed with where in the run they fell.
// Usage: QT_QPA_PLATFORM=offscreen bench_wizard_run <session file> <target schema.table> [runs per road]
// (default 2; 0 runs only the measurement of the gaps)
// with VERRANDEL_TEST_MYSQL_* set and config.ini making both sides MySQL; the session's source
// schema is "src" and its target schema "dst".
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

#include "BenchServer.h"
#include "app/UDBToDB.h"
#include "connect/UDBObjectFactory.h"
#include "engine/UConvertSession.h"
#include "engine/UConvertSessionExecutor.h"
#include "engine/UOutputer.h"
#include "session/UConvertTypeOptions.h"
#include "session/USessionObjectFactory.h"
#include "dac/UUniQuery.h"
#include "ui/UConvertWizard.h"
#include "ui/UWizardDlg.h"

using namespace verrandel;

namespace {

double Seconds(const std::chrono::steady_clock::time_point& start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// This process's processor seconds (the database server's work is not in it).
double ProcessCpu() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

std::string Count(TUniConnection& connection, const std::string& table) {
    TUniQuery query(&connection);
    query.SetSql("SELECT COUNT(*) FROM " + table);
    query.Open();
    return std::string(query.Value(0).Data);
}

// The gaps between the turns of a 5 ms timer while events are handled only between records.
class TEventGapProbe {
public:
    void Start() {
        FStart = FLast = std::chrono::steady_clock::now();
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Turn(); });
        FTimer.start(5);
    }
    void Stop() {
        Turn();
        FTimer.stop();
    }
    void Print() const {
        std::vector<std::pair<double, double>> gaps = FGaps;  // (gap, seconds into the run)
        std::sort(gaps.rbegin(), gaps.rend());
        int over200 = 0;
        for (const auto& gap : gaps) {
            over200 += gap.first > 0.2 ? 1 : 0;
        }
        std::printf("wizard run with the event probe: %.2f s; %d gaps over 200 ms; longest gaps:", Seconds(FStart),
                    over200);
        for (size_t i = 0; i < gaps.size() && i < 5; ++i) {
            std::printf(" %.3f s (at %.2f s)", gaps[i].first, gaps[i].second);
        }
        std::printf("\n");
    }

private:
    void Turn() {
        const auto now = std::chrono::steady_clock::now();
        FGaps.emplace_back(std::chrono::duration<double>(now - FLast).count(),
                           std::chrono::duration<double>(FLast - FStart).count());
        FLast = now;
    }

    QTimer FTimer;
    std::chrono::steady_clock::time_point FStart;
    std::chrono::steady_clock::time_point FLast;
    std::vector<std::pair<double, double>> FGaps;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_wizard_run <session file> <target schema.table> [runs per road]\n");
        return 2;
    }
    QApplication qapp(argc, argv);
    const std::string file = argv[1];
    const std::string table = argv[2];
    TDBToDB app({argv[0]});
    app.Initialize();
    TUniConnection& source = *app.SourceDBObjectFactory()->GetConnection();
    TUniConnection& target = *app.DestDBObjectFactory()->GetConnection();
    bench::ConfigureTestServer(source, "src");
    bench::ConfigureTestServer(target, "dst");
    source.Connect();
    target.Connect();

    // Both roads run the session as the wizard shows it (its field map, date formats included):
    // the file is opened in a wizard once and written back as the wizard would save it.
    const std::string mapped = file + ".mapped.uld";
    {
        std::unique_ptr<TConvertTypeOptions> type = TConvertTypeOptions::NewFromFile(file);
        auto wizard = ui::TConvertWizard::Create(*type, nullptr);
        wizard->StartFromFile(file);
        wizard->Configuration().SaveSessionOptions();
        wizard->Session().WriteToFile(mapped);
    }

    double best[2] = {1e18, 1e18};
    const int runsPerRoad = argc > 3 ? std::max(0, std::atoi(argv[3])) : 2;
    for (int round = 0; round < 2 * runsPerRoad; ++round) {
        const bool wizardRoad = round % 2 == 1;
        target.ExecSQL("TRUNCATE TABLE " + table);
        double elapsed = 0;
        const double cpuStart = ProcessCpu();
        if (!wizardRoad) {
            std::unique_ptr<TTaskSession> session = ConvertSessionObjectFactory().OpenSession(mapped);
            TConvertSessionExecutor executor;
            TLogConvertOutputer outputer;
            outputer.SetLogFile(file + ".core.log");
            executor.SetSession(session.get());
            executor.SetOutputer(&outputer);
            const auto start = std::chrono::steady_clock::now();
            executor.Execute();
            elapsed = Seconds(start);
        } else {
            std::unique_ptr<TConvertTypeOptions> type = TConvertTypeOptions::NewFromFile(mapped);
            auto wizard = ui::TConvertWizard::Create(*type, nullptr);
            wizard->StartFromFile(mapped);
            wizard->Window()->show();
            const auto start = std::chrono::steady_clock::now();
            wizard->Next(wizard->StepIndex(ui::TConvertWizard::skSummary));
            elapsed = Seconds(start);
        }
        best[wizardRoad ? 1 : 0] = std::min(best[wizardRoad ? 1 : 0], elapsed);
        std::printf("%s run: %.2f s (this process's cpu %.2f s), %s rows in the target\n",
                    wizardRoad ? "wizard" : "command-line road", elapsed, ProcessCpu() - cpuStart,
                    Count(target, table).c_str());
        std::fflush(stdout);
    }
    {
        target.ExecSQL("TRUNCATE TABLE " + table);
        std::unique_ptr<TConvertTypeOptions> type = TConvertTypeOptions::NewFromFile(mapped);
        auto wizard = ui::TConvertWizard::Create(*type, nullptr);
        wizard->StartFromFile(mapped);
        wizard->Window()->show();
        QApplication::processEvents();
        TEventGapProbe probe;
        probe.Start();
        wizard->Next(wizard->StepIndex(ui::TConvertWizard::skSummary));
        probe.Stop();
        probe.Print();
    }
    if (runsPerRoad > 0) {
        std::printf("best: command-line road %.2f s, wizard %.2f s, wizard / command line = %.3f\n", best[0],
                    best[1], best[1] / best[0]);
    }
    return 0;
}
