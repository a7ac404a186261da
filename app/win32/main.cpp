// vk-strutwise.exe: the VK-Strutwise window on Windows.
#include "app/win32/command_line_files.h"
#include "app/win32/win32_frm_main.h"
#include "dialogs/win32_common_dialog_service.h"
#include "trackio/document.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int nShowCmd) {
    vk::TrackDocument doc;
    vk::Win32CommonDialogService dialogs;
    vk::Win32FrmMain window(doc, dialogs);
    window.Show(nShowCmd);
    // "Open with", a shortcut or a track dropped on the program's icon: the
    // window is on screen by now, to own the boxes that the load may show.
    window.OpenFiles(vk::FilesOnCommandLine(GetCommandLineW()));
    return window.RunMessageLoop();
}
