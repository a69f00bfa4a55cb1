#pragma once
// The media details of one source: its general values and those of each video and audio stream
// in a properties window, grouped by category, and the choice of the audio stream to convert.
#include <afxwin.h>
#include "app/dialogs/DialogMediaInfoIds.h"
#include "widgets/toolkit/OXPropertiesWnd.h"

struct struCSourceInfo;

class CDialogMediaInfo : public CDialog
{
public:
    enum
    {
        IDD = IDD_MEDIA_INFO
    };
    // What the properties window leaves free: 5 pixels above, the buttons' 30 below.
    enum
    {
        AREA_TOP_MARGIN = 5,
        AREA_BOTTOM_MARGIN = 30,
    };
    CDialogMediaInfo(struCSourceInfo* pSource, CWnd* pParent = NULL);

    COXPropertiesWnd m_propertiesWnd;
    struCSourceInfo* m_pSource;
    int m_nSelectedAudio;

    void FillProperties();

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK();
};

// The main window's media details of a source; IDOK when the audio stream may have changed.
INT_PTR ShowMediaInfoDialog(struCSourceInfo* pSource);
