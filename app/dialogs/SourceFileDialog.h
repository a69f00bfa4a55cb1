#pragma once
// The open-file dialog of the Add command. Every path it hands back fits the program's path
// fields (SOURCE_PATH_MAX_CHARS characters): a longer name is refused in the dialog itself, with a
// notice, before the system's dialog joins its folder and the name in a buffer of MAX_PATH
// characters (which a longer name overruns, taking the program down with it).
#include <afx.h>
#include <afxcoll.h>

// The longest path of a source: the encoder's records carry paths of at most 259 characters.
const int SOURCE_PATH_MAX_CHARS = MAX_PATH - 1;

enum SourceDialogResult
{
    SOURCE_DIALOG_CANCELLED, // closed without a choice
    SOURCE_DIALOG_CHOSEN,    // `paths` holds the chosen files
    SOURCE_DIALOG_FAILED     // the dialog could not show or return the choice (said to the user)
};

// Shows the dialog on the calling thread, owned by `hOwner`, with `lpszFilter` (entries separated
// by zeros, ending with two) and the result buffer; fills `paths` in the dialog's order.
SourceDialogResult ShowSourceFileDialog(HWND hOwner, LPCWSTR lpszFilter, wchar_t* pBuffer, DWORD nBufferChars,
                                        CStringArray& paths);

// The names typed into the dialog's name box, as the dialog reads them: several in double quotes,
// or the whole text as one name.
void SplitTypedNames(const CString& strText, CStringArray& names);
// The path the dialog makes of its folder and a typed name: a relative name is joined to the
// folder, a name from the root ("\x") to the folder's drive, a full path is kept.
CString TypedNameFullPath(const CString& strFolder, const CString& strName);
// The first typed name whose path is longer than SOURCE_PATH_MAX_CHARS (empty when none is).
CString FirstTooLongPath(const CString& strFolder, const CString& strText);
// The notice for a path that is too long to be added.
CString TooLongPathNotice(const CString& strPath);
// The refusal of a job one of whose paths (`strPath`) no record of the encoder carries whole.
CString JobPathTooLongNotice(const CString& strPath);
// "Open output folder" refusing a folder the program's paths cannot carry, named whole.
CString OutputFolderTooLongNotice(const CString& strFolder);
// The path of a snapshot saved in `strFolder`, its name as a pattern of the name's length: the
// encoder names a snapshot "Snapshot_yyyymmdd_hhmmss_mmm.bmp" and reports its path in a record's
// path field.
CString LongestSnapshotPath(const CString& strFolder);
// A snapshot refused because its path in the output folder (`strPath`, as LongestSnapshotPath
// gives it) is longer than the encoder's records carry.
CString SnapshotPathTooLongNotice(const CString& strPath);
// A path as a message box shows it whole on the screen: in lines (at its backslashes, or inside a
// long name) no wider than half the screen's work area in the message font.
CString PathForMessageBox(const CString& strPath);
