// A drag source for the screenshots: a small X window that, once pressed with
// the mouse, drags the files named on its command line as a file manager does.
// scripts/screenshot-windows builds it with the host's Qt and drives it with xdotool.
#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

class Source : public QWidget {
protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& file : QApplication::arguments().mid(1)) {
            urls.append(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
        }
        data->setUrls(urls);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
        QApplication::quit();
    }
};

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    Source source;
    source.setWindowTitle(QStringLiteral("drag-files"));
    source.setGeometry(900, 700, 120, 80);
    source.show();
    return QApplication::exec();
}
