// The smallest Qt Widgets program of the program's kind, which start-up is compared with: a
// window holding a line edit and a button, shown at once.

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(new QLineEdit);
    layout->addWidget(new QPushButton("Preferences"));
    window.show();
    return QApplication::exec();
}
