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
    return QApplication::exec();
}
