// vk-strutwise: the VK-Strutwise window.
#include <QApplication>

#include "app/frm_main.h"
#include "dialogs/qt_common_dialog_service.h"
#include "trackio/document.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    vk::TrackDocument doc;
    vk::QtCommonDialogService dialogs;
    vk::frmMain window(doc, dialogs);
    window.show();
    // "Open with", a desktop shortcut or a shell pass a track as an argument.
    window.OpenFiles(QApplication::arguments().mid(1));
    return QApplication::exec();
}
