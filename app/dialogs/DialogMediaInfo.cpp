/*
 * Lists the media details of one source in a properties window and lets the user pick its audio
 * stream. FillProperties turns the source's detail record into one category per stream and fills
 * the window's combo box with one row per audio stream. Row numbers equal stream indexes, which
 * lets OnOK store the chosen row directly as the source's selected track. The dialog works on the
 * caller's record through a pointer, so that record must outlive the modal loop.
 */
#include "app/dialogs/DialogMediaInfo.h"
#include <algorithm>
#include "app/job/SourceInfo.h"

CDialogMediaInfo::CDialogMediaInfo(struCSourceInfo* pSource, CWnd* pParent)
    : CDialog(IDD, pParent), m_pSource(pSource), m_nSelectedAudio(-1)
{
}

BOOL CDialogMediaInfo::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The empty rectangle is temporary: FillProperties moves the window to its real place after
    // filling it.
    if (!m_propertiesWnd.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this)) return -1;
    FillProperties();
    return TRUE;
}

void CDialogMediaInfo::FillProperties()
{
    CRect area;
    GetClientRect(area);
    // A client area 300 pixels high leaves the window the strip from 5 to 270.
    area.top += AREA_TOP_MARGIN;
    area.bottom -= AREA_BOTTOM_MARGIN;

    // In the order they come, not sorted.
    m_propertiesWnd.SetSortProperties(FALSE);
    const struCMediaDetail& detail = m_pSource->m_detail;
    const LPCTSTR general = _T("General Info");
    // The leading space pads one-digit numbers to the width of "10." and "11." in the longer
    // stream lists.
    m_propertiesWnd.InsertProperty(_T(" 1.Path"), detail.szPath, NULL, general, NULL);
    m_propertiesWnd.InsertProperty(_T(" 2.Type"), detail.szType, NULL, general, NULL);
    m_propertiesWnd.InsertProperty(_T(" 3.Size"), detail.szSize, NULL, general, NULL);
    m_propertiesWnd.InsertProperty(_T(" 4.Length"), detail.szLength, NULL, general, NULL);
    m_propertiesWnd.InsertProperty(_T(" 5.Bitrate"), detail.szBitrate, NULL, general, NULL);

    // The counts come from another process: never beyond the record's slots.
    const int videoStreams = detail.nVideoStreams < 0 ? 0 : std::min(detail.nVideoStreams, MEDIA_DETAIL_MAX_VIDEO);
    for (int i = 0; i < videoStreams; ++i)
    {
        const struCVideoStreamInfo& video = detail.videoStream[i];
        CString category;
        category.Format(_T("%s%d"), _T("Video Stream #"), i);
        // The table holds only pointers into the source's record; they are used up by the loop
        // below.
        const struct
        {
            LPCTSTR name;
            LPCTSTR value;
        } rows[] = {{_T(" 1.Index"), video.szIndex},         {_T(" 2.ID"), video.szID},
                    {_T(" 3.Format"), video.szFormat},       {_T(" 4.Profile"), video.szProfile},
                    {_T(" 5.Bitrate"), video.szBitrate},     {_T(" 6.Width"), video.szWidth},
                    {_T(" 7.Height"), video.szHeight},       {_T(" 8.Aspect"), video.szAspect},
                    {_T(" 9.Framerate"), video.szFramerate}, {_T("10.Scan type"), video.szScanType},
                    {_T("11.Scan order"), video.szScanOrder}};
        for (const auto& row : rows) m_propertiesWnd.InsertProperty(row.name, row.value, NULL, category, NULL);
    }
    // A negative count gives neither categories nor combo rows. The bounded count serves both
    // loops below, so each category has its matching row.
    const int audioStreams = detail.nAudioStreams < 0 ? 0 : std::min(detail.nAudioStreams, MEDIA_DETAIL_MAX_AUDIO);
    for (int i = 0; i < audioStreams; ++i)
    {
        const struCAudioStreamInfo& audio = detail.audioStream(i);
        CString category;
        category.Format(_T("%s%d"), _T("Audio Stream #"), i);
        const struct
        {
            LPCTSTR name;
            LPCTSTR value;
        } rows[] = {{_T(" 1.Index"), audio.szIndex},
                    {_T(" 2.ID"), audio.szID},
                    {_T(" 3.Format"), audio.szFormat},
                    {_T(" 4.Format Info"), audio.szFormatInfo},
                    {_T(" 5.Channel"), audio.szChannel},
                    {_T(" 6.Channel Position"), audio.szChannelPosition},
                    {_T(" 7.Sample Rate"), audio.szSampleRate},
                    {_T(" 8.Bitrate"), audio.szBitrate},
                    {_T(" 9.Delay"), audio.szDelay},
                    {_T("10.Language"), audio.szLanguage}};
        for (const auto& row : rows) m_propertiesWnd.InsertProperty(row.name, row.value, NULL, category, NULL);
    }

    CComboBoxEx* pList = m_propertiesWnd.GetComboBox();
    for (int i = 0; i < audioStreams; ++i)
    {
        CString text;
        text.Format(_T("Current Select Audio: #%d"), i);
        COMBOBOXEXITEM item = {};
        item.mask = CBEIF_TEXT;
        // Stream i goes to row i; OnOK depends on this when it takes the row for a stream index.
        item.iItem = i;
        // The structure asks for a writable pointer, but inserting only reads the text, so the
        // local string may go afterwards.
        item.pszText = const_cast<LPTSTR>(static_cast<LPCTSTR>(text));
        pList->InsertItem(&item);
    }
    // This needs the rows to be there already. A stored track without a row leaves the list with
    // no selection, the case OnOK allows for.
    pList->SetCurSel(m_pSource->m_nSelectedTrack);
    m_propertiesWnd.ShowComboBox(TRUE);
    m_propertiesWnd.ShowToolBar(FALSE);
    m_propertiesWnd.ShowDescription(FALSE);
    m_propertiesWnd.MoveWindow(area);
}

void CDialogMediaInfo::OnOK()
{
    m_nSelectedAudio = m_propertiesWnd.GetComboBox()->GetCurSel();
    // No row chosen keeps the stream the source had: the task builder never sees -1.
    if (m_nSelectedAudio >= 0) m_pSource->m_nSelectedTrack = m_nSelectedAudio;
    CDialog::OnOK();
}

INT_PTR ShowMediaInfoDialog(struCSourceInfo* pSource)
{
    // A missing source counts as cancelled, so the caller sees no change; past this point
    // m_pSource is not null.
    if (pSource == NULL) return IDCANCEL;
    CDialogMediaInfo dialog(pSource, AfxGetMainWnd());
    return dialog.DoModal();
}
