// Leaks 1234 bytes in main and 4321 bytes in a timer's handler, with a window
// shown between, then ends; the leak checker of a sanitizer build reports what
// the suppressions let through.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

void Leak(size_t Size) {
    char* bytes = new char[Size];
    bytes[0] = 1;
    std::printf("leaked %zu bytes at %p\n", Size, static_cast<void*>(bytes));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.show();
    Leak(1234);
    QTimer::singleShot(0, [] {
        Leak(4321);
        QCoreApplication::quit();
    });
    return app.exec();
}
