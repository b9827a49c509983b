// Times the Tables To Tables wizard on a large schema, driven through its controls as a person
// would: (1) from creating the wizard to its source-set step shown with every table listed,
// (2) "Select All" and Next to the target step shown with the target schema's tables, and
// (3) Next on the target step to the item map shown with its rows and the automatic field maps
// stored. Each figure is taken over several rounds (a new wizard each) and its median printed,
// as wall time and as this process's processor time (on a busy machine the wall time mostly
// says how long the process waited for a processor; the database server's work is in the wall
// time only).
// Usage: QT_QPA_PLATFORM=offscreen bench_set_wizard_open <source schema> <target schema> [rounds]
// with VERRANDEL_TEST_MYSQL_* set and config.ini making both sides MySQL.
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchServer.h"
#include "app/UDBToDB.h"
#include "connect/UDBObjectFactory.h"
#include "session/UConvertTypeOptions.h"
#include "ui/UConvertWizard.h"
#include "ui/UWizardDlg.h"

using namespace verrandel;

namespace {

using Clock = std::chrono::steady_clock;

// Wall and processor seconds since a start.
struct TStopwatch {
    Clock::time_point Wall = Clock::now();
    double Cpu = ProcessCpu();

    static double ProcessCpu() {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    }
    double WallSeconds() const { return std::chrono::duration<double>(Clock::now() - Wall).count(); }
    double CpuSeconds() const { return ProcessCpu() - Cpu; }
};

struct TFigures {
    std::vector<double> Wall;
    std::vector<double> Cpu;
    void Add(const TStopwatch& watch) {
        Wall.push_back(watch.WallSeconds());
        Cpu.push_back(watch.CpuSeconds());
    }
};

template <class T>
T* Find(QWidget* page, const char* name) {
    T* control = page->findChild<T*>(QString::fromLatin1(name));
    if (control == nullptr) {
        throw std::runtime_error(std::string("no control ") + name);
    }
    return control;
}

// Chooses the combo's entry as a person does (the list's "activated").
void Choose(QComboBox* combo, const std::string& text) {
    const int index = combo->findText(QString::fromStdString(text));
    if (index < 0) {
        throw std::runtime_error("no entry " + text);
    }
    if (combo->currentIndex() != index) {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
}

// The grid's rows once the events queued so far (layout, painting) are handled.
int ShownRows(QTableView* grid) {
    QApplication::processEvents();
    grid->viewport()->repaint();
    return grid->model() == nullptr ? 0 : grid->model()->rowCount();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_set_wizard_open <source schema> <target schema> [rounds]\n");
        return 2;
    }
    QApplication qapp(argc, argv);
    const std::string sourceSchema = argv[1];
    const std::string destSchema = argv[2];
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    TDBToDB app({argv[0]});
    app.Initialize();
    TUniConnection& source = *app.SourceDBObjectFactory()->GetConnection();
    TUniConnection& target = *app.DestDBObjectFactory()->GetConnection();
    bench::ConfigureTestServer(source, sourceSchema);
    bench::ConfigureTestServer(target, destSchema);
    source.Connect();
    target.Connect();

    TFigures sourceStep, destStep, itemMap;
    for (int round = 0; round < rounds; ++round) {
        const TStopwatch start;
        auto wizard = ui::TConvertWizard::Create(*TConvertTypeOptions::NewFromConvertType("TableSetToTableSet"),
                                                 nullptr);
        wizard->StartEmpty();
        ui::TWizardWindow* window = wizard->Window();
        window->show();
        QWidget* page = window->Page(0);
        Choose(Find<QComboBox>(page, "cbbSourceSchema"), sourceSchema);
        const int tables = ShownRows(Find<QTableView>(page, "grdTableList"));
        sourceStep.Add(start);

        Find<QAbstractButton>(page, "btnSelectAll")->click();
        std::unique_ptr<TStopwatch> next = std::make_unique<TStopwatch>();
        Find<QAbstractButton>(window, "btnNext")->click();
        page = window->Page(1);
        Choose(Find<QComboBox>(page, "cbbDestSchema"), destSchema);
        const int targets = ShownRows(Find<QTableView>(page, "grdTableList"));
        destStep.Add(*next);
        for (auto* radio : Find<QGroupBox>(page, "rgConvertType")->findChildren<QAbstractButton*>()) {
            if (radio->text() == QStringLiteral("Append")) {
                radio->click();
            }
        }

        next = std::make_unique<TStopwatch>();
        Find<QAbstractButton>(window, "btnNext")->click();
        const int items = ShownRows(Find<QTableView>(window->Page(2), "grdTables"));
        itemMap.Add(*next);
        std::printf("round %d: source-set step %.3f s (cpu %.3f s, %d tables), target step %.3f s (cpu %.3f s, "
                    "%d tables), item map %.3f s (cpu %.3f s, %d rows, step %d shown)\n",
                    round + 1, sourceStep.Wall.back(), sourceStep.Cpu.back(), tables, destStep.Wall.back(),
                    destStep.Cpu.back(), targets, itemMap.Wall.back(), itemMap.Cpu.back(), items,
                    window->CurrentIndex());
        std::fflush(stdout);
        window->hide();
    }
    std::printf("median of %d: source-set step %.3f s (cpu %.3f s), target step %.3f s (cpu %.3f s), "
                "item map %.3f s (cpu %.3f s)\n",
                rounds, Median(sourceStep.Wall), Median(sourceStep.Cpu), Median(destStep.Wall), Median(destStep.Cpu),
                Median(itemMap.Wall), Median(itemMap.Cpu));
    return 0;
}
