// Times the run of one session file (as the wizard maps it) in one process along the two roads a run can take: the
// command line's (the session executor with the log outputer) and the wizard's (the session
// opened at the summary, Next, the run on the run page with its progress display and event
// processing). The target table is emptied before each run; each road runs twice, alternating,
// and the better time of each is printed with the ratio.
// Usage: QT_QPA_PLATFORM=offscreen bench_wizard_run <session file> <target schema.table>
// with VERRANDEL_TEST_MYSQL_* set and config.ini making both sides MySQL; the session's source
// schema is "src" and its target schema "dst".
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <memory>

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

std::string Count(TUniConnection& connection, const std::string& table) {
    TUniQuery query(&connection);
    query.SetSql("SELECT COUNT(*) FROM " + table);
    query.Open();
    return std::string(query.Value(0).Data);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_wizard_run <session file> <target schema.table>\n");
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
    for (int round = 0; round < 4; ++round) {
        const bool wizardRoad = round % 2 == 1;
        target.ExecSQL("TRUNCATE TABLE " + table);
        double elapsed = 0;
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
        std::printf("%s run: %.2f s, %s rows in the target\n", wizardRoad ? "wizard" : "command-line road", elapsed,
                    Count(target, table).c_str());
        std::fflush(stdout);
    }
    std::printf("best: command-line road %.2f s, wizard %.2f s, wizard / command line = %.3f\n", best[0], best[1],
                best[1] / best[0]);
    return 0;
}
