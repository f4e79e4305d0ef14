// The floor of the desktop program's memory: a bare Qt Widgets window of the main
// window's design size, built with the same compiler, flags and Qt, shown for two
// seconds under the same platform and then closed. With --text it shows one line of
// text as well (fonts found, one face loaded, the text shaped and drawn), as any real
// window does.
// Usage: qt_bare_window [--text]
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc > 2 || (argc == 2 && std::strcmp(argv[1], "--text") != 0)) {
    std::fprintf(stderr, "usage: qt_bare_window [--text]\n");
    return 2;
  }
  QMainWindow window;
  if (argc == 2) window.setCentralWidget(new QLabel(QStringLiteral("Files and Filters"), &window));
  window.resize(466, 522);
  window.show();
  QTimer::singleShot(2000, &app, &QCoreApplication::quit);
  return QApplication::exec();
}
