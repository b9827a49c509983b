#pragma once
// What the main-window and logon tests share: both database sides on the MariaDB test server (the
// way the "Databases" setting makes the source side MySQL), settings in a scratch folder, and
// answering message boxes.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>

#include "../connect/ScopedEnv.h"
#include "connect/UDBObjectFactory.h"
#include "dac/MysqlTestSchema.h"
#include "support/gui/GuiTestSupport.h"

namespace verrandel::test {

// Both sides MySQL, each with its own factory, and a schema with one table and one view.
class ShellDatabaseTest : public MysqlSchemaTest {
protected:
    void SetUp() override {
        MysqlSchemaTest::SetUp();
        Connection.ExecSQL("CREATE TABLE customers (id INT PRIMARY KEY, name VARCHAR(40))");
        Connection.ExecSQL("CREATE VIEW customer_names AS SELECT name FROM customers");
    }

    TScopedEnv FConfig{"XDG_CONFIG_HOME", ScratchDir(UniqueName("shellcfg")).string()};
    TDBObjectFactory FSource{"Mysql"};
    TDBObjectFactory FTarget{"Mysql"};
};

// Types into a line edit as a person does: select all, then the keys.
inline void TypeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

inline void TypeInto(QSpinBox* spin, int value) {
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, QString::number(value));
}

inline void TypeInto(QComboBox* combo, const QString& text) {
    TypeInto(combo->lineEdit(), text);
}

inline void Click(QAbstractButton* button) {
    QApplication::processEvents();  // lay out a page that was just made current
    if (button->isCheckable() && qobject_cast<QPushButton*>(button) == nullptr) {
        // Check boxes and radio buttons react on their indicator and text, not on empty space.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    } else {
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

// Fills a MySQL logon page with the test server's address, user, password and database.
inline void FillMysql(QWidget* form, const std::string& database, const std::string& password) {
    const auto& s = MysqlTestServer();
    TypeInto(Control<QLineEdit>(form, "edServer"), QString::fromStdString(s.Host));
    TypeInto(Control<QSpinBox>(form, "edPort"), s.Port);
    TypeInto(Control<QLineEdit>(form, "edUsername"), QString::fromStdString(s.User));
    TypeInto(Control<QLineEdit>(form, "edPassword"), QString::fromStdString(password));
    TypeInto(Control<QComboBox>(form, "cbbDatabase"), QString::fromStdString(database));
}

// The text of the next message box, which is answered with `button`. Use before the call that
// shows it; read the result after that call has returned.
class TBoxAnswer {
public:
    explicit TBoxAnswer(QMessageBox::StandardButton button = QMessageBox::Ok, int timeoutMs = 15000) {
        auto text = FText;
        auto shown = FShown;
        auto* timer = new QTimer(qApp);
        auto elapsed = std::make_shared<QElapsedTimer>();
        elapsed->start();
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [=]() {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                timer->stop();
                timer->deleteLater();
                *text = box->text();
                *shown = true;
                QAbstractButton* answer = box->button(button);
                if (answer == nullptr) {
                    answer = box->buttons().first();
                }
                answer->click();
            } else if (elapsed->elapsed() > timeoutMs) {
                timer->stop();
                timer->deleteLater();
            }
        });
        timer->start();
    }
    QString Text() const { return *FText; }
    bool Shown() const { return *FShown; }

private:
    std::shared_ptr<QString> FText = std::make_shared<QString>();
    std::shared_ptr<bool> FShown = std::make_shared<bool>(false);
};

}  // namespace verrandel::test
