// The customisation dialog as a whole: its controls, language texts, layouts per profile kind and
// the profile parameters. The burning options and the ID3 fields are in CustomizeDvdOptions.cpp.
#include "app/dialogs/CustomizeSettingsDlg.h"
#include "app/dialogs/DialogDVDInfo.h"
#include "app/dialogs/MainWindowDialogs.h"
#include "core/AppSetting.h"
#include "core/Language.h"
#include "core/PrivateMessages.h"
#include "core/SkinMessageBox.h"
#include "profiles/ProfileManager.h"

#include <iterator>

namespace
{

// Profile IDs the layout knows apart (besides the DVD and ID3 profiles of ProfileManager.h).
const int kWideAspectProfileId = 6;

// The wide-aspect profile's volume row beside the aspect list (client pixels from the template's x
// and width): with the template's font the label starts 5 pixels past the aspect list and ends
// where the slider begins, and the slider ends 3 pixels before the value.
const int kWideVolumeLabelShift = 263;
// Moving the slider 218 pixels right and narrowing it by 178 carries its right end 40 pixels to
// the right, while LayoutForProfile moves the value by 25.
const int kWideVolumeSliderShift = 218, kWideVolumeSliderNarrowing = 178;

// Layout rows (client pixels).
const int kQuickSettingLabelY = 40;
const int kQuickSettingListY = 36;

// Outer dialog heights and the output group's heights per layout.
const int kId3DialogHeight = 380, kId3GroupHeight = 275;
// There is no group height for the DVD layout: LayoutForProfile leaves the output group's height
// alone on that profile.
const int kDvdDialogHeight = 600;
const int kVideoDialogHeight = 320, kVideoGroupHeight = 240;
const int kAudioDialogHeight = 259, kAudioGroupHeight = 170;

// LayoutForProfile hides these before it looks at the kind of profile; the DVD layout brings them
// back through kDvdBurningRows.
const int kBurningRows[] = {IDC_CUSTOM_BURN_TO_DVD,
                            IDC_CUSTOM_BURN_ENGINE_LABEL,
                            IDC_CUSTOM_BURN_ENGINE,
                            IDC_CUSTOM_WRITER_LABEL,
                            IDC_CUSTOM_WRITER,
                            IDC_CUSTOM_REFRESH,
                            IDC_CUSTOM_DISC_LABEL_LABEL,
                            IDC_CUSTOM_DISC_LABEL,
                            IDC_CUSTOM_DVD_FOLDER_LABEL,
                            IDC_CUSTOM_DVD_FOLDER,
                            IDC_CUSTOM_BROWSE};

// The meaning of y depends on the table: kDvdBurningRows holds offsets from the notice's top, the
// ID3 rows in LayoutForProfile hold client positions.
struct PlacedControl
{
    int id;
    int y;
};

// The DVD layout's burning rows, placed around the notice that no code moves so that it stands to
// the right of the write-speed row: offsets from the notice's top. With the template's font the
// notice's top is y 431 and the rows span y 324 (disc gauge) to 494 (output folder).
const PlacedControl kDvdBurningRows[] = {
    {IDC_CUSTOM_DISC_TYPE, -107},  {IDC_CUSTOM_DISC_GAUGE, -104},     {IDC_CUSTOM_USED_SPACE, -103},
    {IDC_CUSTOM_BURN_TO_DVD, -81}, {IDC_CUSTOM_BURN_ENGINE, -59},     {IDC_CUSTOM_BURN_ENGINE_LABEL, -55},
    {IDC_CUSTOM_WRITER, -31},      {IDC_CUSTOM_WRITER_LABEL, -27},    {IDC_CUSTOM_DETAIL_INFO, -32},
    {IDC_CUSTOM_REFRESH, -32},     {IDC_CUSTOM_WRITE_SPEED, -1},      {IDC_CUSTOM_WRITE_SPEED_LABEL, 3},
    {IDC_CUSTOM_DISC_LABEL, 31},   {IDC_CUSTOM_DISC_LABEL_LABEL, 34}, {IDC_CUSTOM_BROWSE, 55},
    {IDC_CUSTOM_DVD_FOLDER, 57},   {IDC_CUSTOM_DVD_FOLDER_LABEL, 63},
};

// These share one line, whose height each layout sets through buttonsY; their horizontal positions
// stay those of the template.
const int kButtons[] = {IDC_CUSTOM_DEFAULT, IDOK, IDCANCEL};

// Every control the layout may move or places others by, with the template position it keeps
// x, width and height of.
const int kLaidOutControls[] = {
    IDC_CUSTOM_FORMAT_LABEL,
    IDC_CUSTOM_FORMAT,
    IDC_CUSTOM_QUICK_SETTING_LABEL,
    IDC_CUSTOM_QUICK_SETTING,
    IDC_CUSTOM_VIDEO_CODEC_LABEL,
    IDC_CUSTOM_VIDEO_CODEC,
    IDC_CUSTOM_VIDEO_BITRATE_LABEL,
    IDC_CUSTOM_VIDEO_BITRATE,
    IDC_CUSTOM_VIDEO_SIZE_LABEL,
    IDC_CUSTOM_VIDEO_SIZE,
    IDC_CUSTOM_FRAME_RATE_LABEL,
    IDC_CUSTOM_FRAME_RATE,
    IDC_CUSTOM_ASPECT_LABEL,
    IDC_CUSTOM_ASPECT,
    IDC_CUSTOM_TV_MODE_LABEL,
    IDC_CUSTOM_TV_MODE,
    IDC_CUSTOM_AUDIO_CODEC_LABEL,
    IDC_CUSTOM_AUDIO_CODEC,
    IDC_CUSTOM_AUDIO_BITRATE_LABEL,
    IDC_CUSTOM_AUDIO_BITRATE,
    IDC_CUSTOM_SAMPLE_RATE_LABEL,
    IDC_CUSTOM_SAMPLE_RATE,
    IDC_CUSTOM_CHANNELS_LABEL,
    IDC_CUSTOM_CHANNELS,
    IDC_CUSTOM_VOLUME_LABEL,
    IDC_CUSTOM_VOLUME,
    IDC_CUSTOM_VOLUME_VALUE,
    IDC_CUSTOM_USED_SPACE,
    IDC_CUSTOM_DISC_GAUGE,
    IDC_CUSTOM_DISC_TYPE,
    IDC_CUSTOM_DETAIL_INFO,
    IDC_CUSTOM_BURN_TO_DVD,
    IDC_CUSTOM_BURN_ENGINE_LABEL,
    IDC_CUSTOM_BURN_ENGINE,
    IDC_CUSTOM_WRITER_LABEL,
    IDC_CUSTOM_WRITER,
    IDC_CUSTOM_REFRESH,
    IDC_CUSTOM_DISC_LABEL_LABEL,
    IDC_CUSTOM_DISC_LABEL,
    IDC_CUSTOM_DVD_FOLDER_LABEL,
    IDC_CUSTOM_DVD_FOLDER,
    IDC_CUSTOM_BROWSE,
    IDC_CUSTOM_WRITE_SPEED_LABEL,
    IDC_CUSTOM_WRITE_SPEED,
    IDC_CUSTOM_ID3_AUTHOR_LABEL,
    IDC_CUSTOM_ID3_AUTHOR,
    IDC_CUSTOM_ID3_ALBUM_LABEL,
    IDC_CUSTOM_ID3_ALBUM,
    IDC_CUSTOM_ID3_GENRE_LABEL,
    IDC_CUSTOM_ID3_GENRE,
    IDC_CUSTOM_ID3_YEAR_LABEL,
    IDC_CUSTOM_ID3_YEAR,
    IDC_CUSTOM_ID3_COMMENT_LABEL,
    IDC_CUSTOM_ID3_COMMENT,
    IDC_CUSTOM_ID3_TRACK_LABEL,
    IDC_CUSTOM_ID3_TRACK,
    IDC_CUSTOM_DEFAULT,
    IDOK,
    IDCANCEL,
    IDC_CUSTOM_SPEED_NOTICE,
};

// One control caption: the section and key to look up, with the English text handed along to the
// lookup.
struct LanguageText
{
    int id;
    LPCTSTR section; // NULL: the "StringTable" texts of GetLangString
    int key;
    LPCTSTR text;
};
// The used-space entry is a starting text only: on the DVD profile ShowDiscGauge later replaces it
// with the label and the percentage.
const LanguageText kLanguageTexts[] = {
    {IDC_CUSTOM_OUTPUT_GROUP, _T("PROFILE CUSTOM"), 10500, _T("Output Settings")},
    {IDC_CUSTOM_BURN_GROUP, _T("PROFILE CUSTOM"), 10501, _T("Burning Settings")},
    {IDC_CUSTOM_QUICK_SETTING_LABEL, _T("PROFILE CUSTOM"), 10502, _T("Profile Settings:")},
    {IDC_CUSTOM_VIDEO_CODEC_LABEL, _T("PROFILE CUSTOM"), 10503, _T("Video Codec:")},
    {IDC_CUSTOM_VIDEO_BITRATE_LABEL, _T("PROFILE CUSTOM"), 10504, _T("Video Quality:")},
    {IDC_CUSTOM_VIDEO_SIZE_LABEL, _T("PROFILE CUSTOM"), 10505, _T("Video Size:")},
    {IDC_CUSTOM_FRAME_RATE_LABEL, _T("PROFILE CUSTOM"), 10506, _T("Frame Rate:")},
    {IDC_CUSTOM_AUDIO_CODEC_LABEL, _T("PROFILE CUSTOM"), 10507, _T("Audio Codec:")},
    {IDC_CUSTOM_AUDIO_BITRATE_LABEL, _T("PROFILE CUSTOM"), 10508, _T("Audio Quality:")},
    {IDC_CUSTOM_SAMPLE_RATE_LABEL, _T("PROFILE CUSTOM"), 10509, _T("Frequency:")},
    {IDC_CUSTOM_CHANNELS_LABEL, _T("PROFILE CUSTOM"), 10510, _T("Channel:")},
    {IDC_CUSTOM_ASPECT_LABEL, _T("PROFILE CUSTOM"), 10511, _T("Aspect:")},
    {IDC_CUSTOM_TV_MODE_LABEL, _T("PROFILE CUSTOM"), 10512, _T("TV Mode:")},
    {IDC_CUSTOM_VOLUME_LABEL, _T("PROFILE CUSTOM"), 10513, _T("Volume:")},
    {IDC_CUSTOM_USED_SPACE, _T("PROFILE CUSTOM"), 10514, _T("Used Space:")},
    {IDC_CUSTOM_BURN_TO_DVD, _T("PROFILE CUSTOM"), 10515, _T("Burn to DVD Disc after converting done")},
    {IDC_CUSTOM_BURN_ENGINE_LABEL, _T("Burn DVD Disc"), 9501, _T("Burn Engine:")},
    {IDC_CUSTOM_WRITER_LABEL, _T("Burn DVD Disc"), 9506, _T("DVD Writer:")},
    {IDC_CUSTOM_DETAIL_INFO, _T("Burn DVD Disc"), 9502, _T("Detail Info")},
    {IDC_CUSTOM_REFRESH, _T("Burn DVD Disc"), 9503, _T("Refresh")},
    {IDC_CUSTOM_WRITE_SPEED_LABEL, _T("Burn DVD Disc"), 9504, _T("Write Speed:")},
    {IDC_CUSTOM_DISC_LABEL_LABEL, _T("Burn DVD Disc"), 9507, _T("DVD Disc Label:")},
    {IDC_CUSTOM_BROWSE, _T("Burn DVD Disc"), 9505, _T("Broswer")},
    {IDC_CUSTOM_DEFAULT, _T("PROFILE CUSTOM"), 10517, _T("Default")},
    {IDOK, NULL, 4000, _T("OK")},
    {IDCANCEL, NULL, 4002, _T("Cancel")},
    {IDC_CUSTOM_ID3_AUTHOR_LABEL, _T("PROFILE CUSTOM"), 10518, _T("Author:")},
    {IDC_CUSTOM_ID3_ALBUM_LABEL, _T("PROFILE CUSTOM"), 10519, _T("Album:")},
    {IDC_CUSTOM_ID3_GENRE_LABEL, _T("PROFILE CUSTOM"), 10520, _T("Genre:")},
    {IDC_CUSTOM_ID3_YEAR_LABEL, _T("PROFILE CUSTOM"), 10521, _T("Year:")},
    {IDC_CUSTOM_ID3_COMMENT_LABEL, _T("PROFILE CUSTOM"), 10522, _T("Comment:")},
    {IDC_CUSTOM_ID3_TRACK_LABEL, _T("PROFILE CUSTOM"), 10523, _T("Track:")},
};

} // namespace

// Run-time creation needs the constructor without arguments below, which starts with disc type 0
// and a size of 0.0.
IMPLEMENT_DYNCREATE(CCustomizeSettingsDlg, CDialog)

CCustomizeSettingsDlg::CCustomizeSettingsDlg() : CDialog(IDD, NULL) { Construct(0, 0.0); }

CCustomizeSettingsDlg::CCustomizeSettingsDlg(int nDiscType, double dDvdSizeMB, CWnd* pParent) : CDialog(IDD, pParent)
{
    Construct(nDiscType, dDvdSizeMB);
}

CCustomizeSettingsDlg::~CCustomizeSettingsDlg() {}

// Both constructors come through here, so they start from the same state. The rows are
// placeholders until OnInitDialog fills the lists.
void CCustomizeSettingsDlg::Construct(int nDiscType, double dDvdSizeMB)
{
    m_nFormatRow = 0;
    m_nTvModeRow = m_nVideoSizeRow = m_nFrameRateRow = 0;
    m_nVideoBitrateRow = m_nAspectRow = m_nAudioBitrateRow = m_nChannelsRow = 0;
    m_nSampleRateRow = m_nVideoCodecRow = m_nAudioCodecRow = 0;
    m_fVolume = 100.0f;
    m_nDiscType = nDiscType;
    m_bBurnToDvd = 0;
    m_nBurnEngineRow = 0;
    m_nWriterRow = 0;
    m_dDvdSizeMB = dDvdSizeMB;
    // No speed list has been read yet, so the row taken from the settings below is not treated as
    // a choice by RefreshDiscInfo.
    m_bSpeedsListed = 0;
    m_nWriteSpeedRow = g_appSetting.m_nWriteSpeed;
    m_nGenreIndex = 0;
    // Without sources UpdateDvdSizeGauge works with a size of 0.0; ShowCustomizeSettingsDialog
    // sets them before the dialog runs.
    m_pSources = NULL;
}

void CCustomizeSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    // CDialog::OnInitDialog runs this for the first time, so the control members have no window
    // before that. DDX_Control skips a member that is already bound, so a later UpdateData, as in
    // OnBrowseDvdFolder, changes nothing here. A control added to the template needs its line here
    // before its member can be used.
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CUSTOM_FORMAT, m_formatCombo);
    DDX_Control(pDX, IDC_CUSTOM_QUICK_SETTING, m_quickSettingCombo);
    DDX_Control(pDX, IDC_CUSTOM_VIDEO_BITRATE, m_videoBitrateCombo);
    DDX_Control(pDX, IDC_CUSTOM_FRAME_RATE, m_frameRateCombo);
    DDX_Control(pDX, IDC_CUSTOM_VIDEO_SIZE, m_videoSizeCombo);
    DDX_Control(pDX, IDC_CUSTOM_AUDIO_BITRATE, m_audioBitrateCombo);
    DDX_Control(pDX, IDC_CUSTOM_SAMPLE_RATE, m_sampleRateCombo);
    DDX_Control(pDX, IDC_CUSTOM_CHANNELS, m_channelsCombo);
    DDX_Control(pDX, IDC_CUSTOM_VIDEO_CODEC, m_videoCodecCombo);
    DDX_Control(pDX, IDC_CUSTOM_AUDIO_CODEC, m_audioCodecCombo);
    DDX_Control(pDX, IDC_CUSTOM_ASPECT, m_aspectCombo);
    DDX_Control(pDX, IDC_CUSTOM_TV_MODE, m_tvModeCombo);
    DDX_Control(pDX, IDC_CUSTOM_BURN_ENGINE, m_burnEngineCombo);
    DDX_Control(pDX, IDC_CUSTOM_WRITER, m_writerCombo);
    DDX_Control(pDX, IDC_CUSTOM_WRITE_SPEED, m_writeSpeedCombo);
    DDX_Control(pDX, IDC_CUSTOM_VOLUME, m_volumeSlider);
    DDX_Control(pDX, IDC_CUSTOM_VOLUME_VALUE, m_volumeValue);
    DDX_Control(pDX, IDC_CUSTOM_FORMAT_LABEL, m_formatLabel);
    DDX_Control(pDX, IDC_CUSTOM_QUICK_SETTING_LABEL, m_quickSettingLabel);
    DDX_Control(pDX, IDC_CUSTOM_VIDEO_BITRATE_LABEL, m_videoBitrateLabel);
    DDX_Control(pDX, IDC_CUSTOM_FRAME_RATE_LABEL, m_frameRateLabel);
    DDX_Control(pDX, IDC_CUSTOM_VIDEO_SIZE_LABEL, m_videoSizeLabel);
    DDX_Control(pDX, IDC_CUSTOM_AUDIO_BITRATE_LABEL, m_audioBitrateLabel);
    DDX_Control(pDX, IDC_CUSTOM_SAMPLE_RATE_LABEL, m_sampleRateLabel);
    DDX_Control(pDX, IDC_CUSTOM_CHANNELS_LABEL, m_channelsLabel);
    DDX_Control(pDX, IDC_CUSTOM_VIDEO_CODEC_LABEL, m_videoCodecLabel);
    DDX_Control(pDX, IDC_CUSTOM_AUDIO_CODEC_LABEL, m_audioCodecLabel);
    DDX_Control(pDX, IDC_CUSTOM_ASPECT_LABEL, m_aspectLabel);
    DDX_Control(pDX, IDC_CUSTOM_TV_MODE_LABEL, m_tvModeLabel);
    DDX_Control(pDX, IDC_CUSTOM_VOLUME_LABEL, m_volumeLabel);
    DDX_Control(pDX, IDC_CUSTOM_BURN_ENGINE_LABEL, m_burnEngineLabel);
    DDX_Control(pDX, IDC_CUSTOM_WRITER_LABEL, m_writerLabel);
    DDX_Control(pDX, IDC_CUSTOM_DISC_LABEL_LABEL, m_discLabelLabel);
    DDX_Control(pDX, IDC_CUSTOM_DVD_FOLDER_LABEL, m_dvdFolderLabel);
    DDX_Control(pDX, IDC_CUSTOM_WRITE_SPEED_LABEL, m_writeSpeedLabel);
    DDX_Control(pDX, IDC_CUSTOM_DEFAULT, m_btnDefault);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_CUSTOM_BURN_TO_DVD, m_burnToDvdCheck);
    DDX_Control(pDX, IDC_CUSTOM_REFRESH, m_btnRefresh);
    DDX_Control(pDX, IDC_CUSTOM_BROWSE, m_btnBrowse);
    DDX_Control(pDX, IDC_CUSTOM_DISC_TYPE, m_btnDiscType);
    DDX_Control(pDX, IDC_CUSTOM_DETAIL_INFO, m_btnDetailInfo);
    DDX_Control(pDX, IDC_CUSTOM_DISC_LABEL, m_discLabelEdit);
    DDX_Control(pDX, IDC_CUSTOM_DVD_FOLDER, m_dvdFolderEdit);
    DDX_Control(pDX, IDC_CUSTOM_USED_SPACE, m_usedSpaceText);
    DDX_Control(pDX, IDC_CUSTOM_DISC_GAUGE, m_discGauge);
    DDX_Control(pDX, IDC_CUSTOM_ID3_AUTHOR_LABEL, m_id3AuthorLabel);
    DDX_Control(pDX, IDC_CUSTOM_ID3_ALBUM_LABEL, m_id3AlbumLabel);
    DDX_Control(pDX, IDC_CUSTOM_ID3_GENRE_LABEL, m_id3GenreLabel);
    DDX_Control(pDX, IDC_CUSTOM_ID3_YEAR_LABEL, m_id3YearLabel);
    DDX_Control(pDX, IDC_CUSTOM_ID3_COMMENT_LABEL, m_id3CommentLabel);
    DDX_Control(pDX, IDC_CUSTOM_ID3_TRACK_LABEL, m_id3TrackLabel);
    DDX_Control(pDX, IDC_CUSTOM_ID3_AUTHOR, m_id3AuthorEdit);
    DDX_Control(pDX, IDC_CUSTOM_ID3_ALBUM, m_id3AlbumEdit);
    DDX_Control(pDX, IDC_CUSTOM_ID3_GENRE, m_id3GenreCombo);
    DDX_Control(pDX, IDC_CUSTOM_ID3_YEAR, m_id3YearEdit);
    DDX_Control(pDX, IDC_CUSTOM_ID3_COMMENT, m_id3CommentEdit);
    DDX_Control(pDX, IDC_CUSTOM_ID3_TRACK, m_id3TrackEdit);
}

// CBN_SELCHANGE comes from the user's choice and not from SetCurSel, so code that selects a row
// must also store it, as SelectRow's callers do. The ID3 edits are different: EN_CHANGE also
// follows SetWindowText. Their entry covers an ID range, so an edit numbered outside it would go
// unheard.
BEGIN_MESSAGE_MAP(CCustomizeSettingsDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_CUSTOM_VIDEO_CODEC, &CCustomizeSettingsDlg::OnVideoCodecChanged)
    ON_CBN_SELCHANGE(IDC_CUSTOM_SAMPLE_RATE, &CCustomizeSettingsDlg::OnSampleRateChanged)
    ON_CBN_SELCHANGE(IDC_CUSTOM_FRAME_RATE, &CCustomizeSettingsDlg::OnFrameRateChanged)
    ON_CBN_SELCHANGE(IDC_CUSTOM_BURN_ENGINE, &CCustomizeSettingsDlg::OnBurnEngineChanged)
    ON_CBN_SELCHANGE(IDC_CUSTOM_WRITER, &CCustomizeSettingsDlg::OnWriterChanged)
    ON_CBN_SELCHANGE(IDC_CUSTOM_WRITE_SPEED, &CCustomizeSettingsDlg::OnWriteSpeedChanged)
    ON_CBN_SELCHANGE(IDC_CUSTOM_AUDIO_CODEC, &CCustomizeSettingsDlg::OnAudioCodecChanged)
    ON_CBN_SELCHANGE(IDC_CUSTOM_CHANNELS, &CCustomizeSettingsDlg::OnChannelsChanged)
    ON_CBN_SELCHANGE(IDC_CUSTOM_TV_MODE, &CCustomizeSettingsDlg::OnTvModeChanged)
    ON_CBN_SELCHANGE(IDC_CUSTOM_FORMAT, &CCustomizeSettingsDlg::OnFormatChanged)
    ON_CBN_SELCHANGE(IDC_CUSTOM_VIDEO_BITRATE, &CCustomizeSettingsDlg::OnVideoBitrateChanged)
    ON_CBN_SELCHANGE(IDC_CUSTOM_VIDEO_SIZE, &CCustomizeSettingsDlg::OnVideoSizeChanged)
    ON_CBN_SELCHANGE(IDC_CUSTOM_AUDIO_BITRATE, &CCustomizeSettingsDlg::OnAudioBitrateChanged)
    ON_CBN_SELCHANGE(IDC_CUSTOM_ASPECT, &CCustomizeSettingsDlg::OnAspectChanged)
    ON_CBN_SELCHANGE(IDC_CUSTOM_QUICK_SETTING, &CCustomizeSettingsDlg::OnQuickSettingChanged)
    ON_CBN_SELCHANGE(IDC_CUSTOM_ID3_GENRE, &CCustomizeSettingsDlg::OnGenreChanged)
    ON_BN_CLICKED(IDOK, &CCustomizeSettingsDlg::OnOK)
    ON_BN_CLICKED(IDC_CUSTOM_DEFAULT, &CCustomizeSettingsDlg::OnDefault)
    ON_BN_CLICKED(IDC_CUSTOM_REFRESH, &CCustomizeSettingsDlg::OnRefresh)
    ON_BN_CLICKED(IDC_CUSTOM_BROWSE, &CCustomizeSettingsDlg::OnBrowseDvdFolder)
    ON_BN_CLICKED(IDC_CUSTOM_DETAIL_INFO, &CCustomizeSettingsDlg::OnDetailInfo)
    ON_BN_CLICKED(IDC_CUSTOM_DISC_TYPE, &CCustomizeSettingsDlg::OnDiscTypeClicked)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_CUSTOM_ID3_AUTHOR, IDC_CUSTOM_ID3_TRACK, &CCustomizeSettingsDlg::OnId3TextChanged)
    ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_CUSTOM_VOLUME, &CCustomizeSettingsDlg::OnVolumeReleased)
    ON_MESSAGE(WM_BURN_DEVICE_LIST, &CCustomizeSettingsDlg::OnBurnDeviceList)
    ON_MESSAGE(WM_REFRESH_WRITER_LIST, &CCustomizeSettingsDlg::OnRefreshWriterList)
    ON_MESSAGE(WM_REFRESH_DISC_INFO, &CCustomizeSettingsDlg::OnRefreshDiscInfo)
END_MESSAGE_MAP()

BOOL CCustomizeSettingsDlg::OnInitDialog()
{
    // Binds the control members through DoDataExchange; every use of them has to come after this
    // call.
    CDialog::OnInitDialog();
    // Must run before the first layout, which moves controls: from then on the original positions
    // can be had only from this record.
    RememberTemplatePositions();
    // The settings record keeps 259 characters of each text: typing stops there.
    const int limited[] = {IDC_CUSTOM_DISC_LABEL, IDC_CUSTOM_DVD_FOLDER,  IDC_CUSTOM_ID3_AUTHOR, IDC_CUSTOM_ID3_ALBUM,
                           IDC_CUSTOM_ID3_YEAR,   IDC_CUSTOM_ID3_COMMENT, IDC_CUSTOM_ID3_TRACK};
    // EM_LIMITTEXT restrains typing and not SetWindowText, so OnBrowseDvdFolder checks the length
    // itself and CopyToSetting still cuts.
    for (int id : limited) SendDlgItemMessage(id, EM_LIMITTEXT, TEXT_FIELD_CHARS, 0);

    ApplyLanguage();
    // Sets the slider's range, which must be in place before FillValueLists moves the slider to
    // the profile's volume.
    ResetVolume();

    m_formatCombo.ResetContent();
    // Rows are added in the order of m_profiles, so a row of this list is also a profile's index
    // and m_nFormatRow can serve as both.
    for (INT_PTR i = 0; i < g_profileManager.m_profiles.GetSize(); ++i)
        m_formatCombo.AddString(g_profileManager.m_profiles[i]->m_strDescLong);
    m_nFormatRow = g_profileManager.GetCurSel();

    InitId3Fields();
    // Fills the lists from the profile at m_nFormatRow, so that row has to be set beforehand. It
    // also lays the dialog out.
    FillValueLists();

    AVOutputProfile* profile = g_profileManager.GetCurrentProfile();
    // Comes last because it may report an oversized movie and starts the writer search; other
    // profiles never start that search from here.
    if (profile != NULL && profile->m_nID == PROFILE_ID_DVD) InitDvdOptions();
    return TRUE;
}

void CCustomizeSettingsDlg::ApplyLanguage()
{
    for (const LanguageText& entry : kLanguageTexts)
    {
        const CString text = entry.section != NULL ? GetLangSectionString(entry.section, entry.key, entry.text)
                                                   : GetLangString(entry.key, entry.text);
        SetDlgItemText(entry.id, text);
    }
}

void CCustomizeSettingsDlg::ResetVolume()
{
    // Positions are percentages: 10 to 200, with 100 as the starting point. The slider keeps its
    // position within this range.
    m_volumeSlider.SetRange(10, 200, FALSE);
    m_volumeSlider.SetPos(100);
    m_volumeSlider.Invalidate();
    m_fVolume = 100.0f;
    m_volumeValue.SetWindowText(_T("100%"));
}

// Returns the row asked for, not the one the list took. With an index the list does not have, say
// 5 of 3 rows, SetCurSel clears the selection while the caller's member still holds 5. Code that
// needs the visible choice must ask the list, as UpdateDvdSizeGauge does.
int CCustomizeSettingsDlg::SelectRow(CComboBox& combo, int nRow)
{
    combo.SetCurSel(nRow);
    return nRow;
}

// The suffix is for display alone: a value "1500" shows as "1500 KBPS", and what travels back to
// the profile is the row. The list must therefore keep the order of its rows.
int CCustomizeSettingsDlg::FillParameterList(CComboBox& combo, const ValueList& list, LPCTSTR lpszSuffix)
{
    combo.ResetContent();
    // A list may declare more rows than its file holds: only the rows held are shown.
    for (int i = 0; i < list.GetRowCount(); ++i) combo.AddString(list.GetRow(i)->m_strValue + lpszSuffix);
    return SelectRow(combo, list.m_current.m_nIndex);
}

void CCustomizeSettingsDlg::FillValueLists()
{
    // The values come from the profile at m_nFormatRow, whereas LayoutForProfile asks the manager
    // for its current one. When the dialog opens both are the same, as m_nFormatRow is taken from
    // the manager's selection.
    AVOutputProfile* profile = g_profileManager.GetProfile(m_nFormatRow);
    m_formatCombo.SetCurSel(m_nFormatRow);
    if (profile == NULL) return;
    LayoutForProfile();

    // With the extended interface a click on the closed list or the down arrow opens it, instead
    // of the arrow changing the choice at once.
    m_quickSettingCombo.SendMessage(CB_SETEXTENDEDUI, TRUE, 0);
    // The drop-down may be wider than the closed list, which keeps long preset names readable.
    m_quickSettingCombo.SetDroppedWidth(290);
    m_quickSettingCombo.ResetContent();
    for (int i = 0; i < profile->m_quickSettings.GetRowCount(); ++i)
        m_quickSettingCombo.AddString(profile->m_quickSettings.GetRow(i)->m_strName);
    // The preset's m_nID is used as a row number, here and for the default in OnDefault.
    m_quickSettingCombo.SetCurSel(profile->m_quickSettings.m_current.m_nID);

    // Each member takes the profile's current row along with its list, so pressing OK without
    // touching anything hands the same rows back to SetSelections.
    m_nVideoBitrateRow = FillParameterList(m_videoBitrateCombo, profile->m_videoBitrate, _T(" KBPS"));
    m_nAudioBitrateRow = FillParameterList(m_audioBitrateCombo, profile->m_audioBitrate, _T(" KBPS"));
    m_nSampleRateRow = FillParameterList(m_sampleRateCombo, profile->m_sampleRate, _T(" HZ"));
    m_nChannelsRow = FillParameterList(m_channelsCombo, profile->m_channels, _T(""));
    m_nVideoSizeRow = FillParameterList(m_videoSizeCombo, profile->m_videoSize, _T(""));
    m_nFrameRateRow = FillParameterList(m_frameRateCombo, profile->m_frameRate, _T(""));
    m_nAspectRow = FillParameterList(m_aspectCombo, profile->m_aspect, _T(""));
    m_nVideoCodecRow = FillParameterList(m_videoCodecCombo, profile->m_videoCodec, _T(""));
    m_nAudioCodecRow = FillParameterList(m_audioCodecCombo, profile->m_audioCodec, _T(""));
    m_nTvModeRow = FillParameterList(m_tvModeCombo, profile->m_tvMode, _T(""));

    // Fixed lists are shown disabled, selectable ones enabled; other styles leave the state.
    const struct
    {
        CComboBox* combo;
        int style;
    } styles[] = {
        {&m_quickSettingCombo, profile->m_quickSettings.m_nStyle},
        {&m_videoBitrateCombo, profile->m_videoBitrate.m_nStyle},
        {&m_audioBitrateCombo, profile->m_audioBitrate.m_nStyle},
        {&m_sampleRateCombo, profile->m_sampleRate.m_nStyle},
        {&m_channelsCombo, profile->m_channels.m_nStyle},
        {&m_videoSizeCombo, profile->m_videoSize.m_nStyle},
        {&m_frameRateCombo, profile->m_frameRate.m_nStyle},
        {&m_aspectCombo, profile->m_aspect.m_nStyle},
        {&m_videoCodecCombo, profile->m_videoCodec.m_nStyle},
        {&m_audioCodecCombo, profile->m_audioCodec.m_nStyle},
        {&m_tvModeCombo, profile->m_tvMode.m_nStyle},
    };
    for (const auto& entry : styles)
    {
        if (entry.style == PROFILE_LIST_FIXED)
            entry.combo->EnableWindow(FALSE);
        else if (entry.style == PROFILE_LIST_SELECTABLE)
            entry.combo->EnableWindow(TRUE);
    }
    // On a DVD the TV mode decides the frame rate and the size.
    if (profile->m_nID == PROFILE_ID_DVD)
    {
        // Has to follow the loop above, which enables both lists when their style says selectable.
        // OnTvModeChanged then sets their rows.
        m_videoSizeCombo.EnableWindow(FALSE);
        m_frameRateCombo.EnableWindow(FALSE);
    }

    // The member keeps the profile's exact volume, while the slider and the text show whole
    // percent: 99.9 appears as 99%.
    m_fVolume = profile->m_fVolume;
    const int volume = static_cast<int>(m_fVolume);
    m_volumeSlider.SetPos(volume);
    CString text;
    text.Format(_T("%d%%"), volume);
    m_volumeValue.SetWindowText(text);
}

// ---- layout ----

void CCustomizeSettingsDlg::RememberTemplatePositions()
{
    // Positions are stored in client coordinates, the form SetWindowPos expects for child windows.
    // An ID without a control is skipped and gets no entry.
    for (int id : kLaidOutControls)
    {
        CWnd* control = GetDlgItem(id);
        if (control == NULL) continue;
        CRect rect;
        control->GetWindowRect(&rect);
        ScreenToClient(&rect);
        m_templateRects[id] = rect;
    }
}

CRect CCustomizeSettingsDlg::TemplateRect(int nID) const
{
    // A control missing from kLaidOutControls yields an empty rectangle, and PlaceControl would
    // then put it at x 0 with no width or height. A control to be placed must be added to that
    // table first.
    std::map<int, CRect>::const_iterator it = m_templateRects.find(nID);
    return it != m_templateRects.end() ? it->second : CRect();
}

void CCustomizeSettingsDlg::PlaceControlAt(int nID, int x, int y, int cx, BOOL bShow)
{
    CWnd* control = GetDlgItem(nID);
    if (control == NULL) return;
    const CRect rect = TemplateRect(nID);
    // A null window without SWP_NOZORDER means the top of the Z order, so each call puts its
    // control in front of its siblings. The order of the calls therefore also shapes the order in
    // which Tab reaches the controls.
    control->SetWindowPos(NULL, x, y, cx, rect.Height(), bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
}

void CCustomizeSettingsDlg::PlaceControl(int nID, int y, BOOL bShow)
{
    // Only y is chosen by the layout; x and width are the template's. Controls that also shift
    // sideways go through PlaceControlAt.
    const CRect rect = TemplateRect(nID);
    PlaceControlAt(nID, rect.left, y, rect.Width(), bShow);
}

// Works from the control's present position rather than the template record, so it also suits
// controls that kLaidOutControls leaves out, such as the burning group's frame.
void CCustomizeSettingsDlg::ShowControl(int nID, BOOL bShow)
{
    CWnd* control = GetDlgItem(nID);
    if (control == NULL) return;
    CRect rect;
    control->GetWindowRect(&rect);
    ScreenToClient(&rect);
    control->SetWindowPos(NULL, rect.left, rect.top, rect.Width(), rect.Height(),
                          bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
}

// The height includes caption and borders, while the layout's row positions count from the top of
// the client area; the two cannot be compared directly. Position and width stay as they are.
void CCustomizeSettingsDlg::SetWindowOuterHeight(int cy)
{
    CRect rect;
    GetWindowRect(&rect);
    SetWindowPos(NULL, 0, 0, rect.Width(), cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CCustomizeSettingsDlg::SetControlHeight(int nID, int cy)
{
    CWnd* control = GetDlgItem(nID);
    if (control == NULL) return;
    CRect rect;
    control->GetWindowRect(&rect);
    // The frame's top edge stays in place, so a change of height moves its lower edge only.
    control->SetWindowPos(NULL, 0, 0, rect.Width(), cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CCustomizeSettingsDlg::LayoutForProfile()
{
    // The output-format row is never visible; the quick-quality row always is.
    ShowControl(IDC_CUSTOM_FORMAT_LABEL, FALSE);
    ShowControl(IDC_CUSTOM_FORMAT, FALSE);
    PlaceControl(IDC_CUSTOM_QUICK_SETTING_LABEL, kQuickSettingLabelY, TRUE);
    PlaceControl(IDC_CUSTOM_QUICK_SETTING, kQuickSettingListY, TRUE);
    // The gauge and its text are hidden on every profile first; the DVD layout shows them again
    // with its burning rows.
    ShowControl(IDC_CUSTOM_USED_SPACE, FALSE);
    ShowControl(IDC_CUSTOM_DISC_GAUGE, FALSE);
    AVOutputProfile* profile = g_profileManager.GetCurrentProfile();
    // Without a profile only the rows handled so far are arranged; the others and the buttons stay
    // where they are.
    if (profile == NULL) return;

    for (int id : kBurningRows) ShowControl(id, FALSE);
    ShowControl(IDC_CUSTOM_DISC_TYPE, FALSE);
    ShowControl(IDC_CUSTOM_DETAIL_INFO, FALSE);
    // Walks the numeric range from the author label to the track edit. Numbers in between that
    // belong to no control are passed over by ShowControl.
    for (int id = IDC_CUSTOM_ID3_AUTHOR_LABEL; id <= IDC_CUSTOM_ID3_TRACK; ++id) ShowControl(id, FALSE);

    const int id = profile->m_nID;
    // A negative profile ID leaves the parameter rows, the buttons and the dialog's height
    // untouched.
    if (id < 0) return;
    if (id == PROFILE_ID_MP3_ID3)
    {
        SetWindowOuterHeight(kId3DialogHeight);
        SetControlHeight(IDC_CUSTOM_OUTPUT_GROUP, kId3GroupHeight);
        ShowControl(IDC_CUSTOM_BURN_GROUP, FALSE);
    }
    else if (id == PROFILE_ID_DVD)
    {
        SetWindowOuterHeight(kDvdDialogHeight);
        ShowControl(IDC_CUSTOM_BURN_GROUP, TRUE);
    }
    else if (id < PROFILE_ID_AUDIO_FIRST)
    {
        SetWindowOuterHeight(kVideoDialogHeight);
        SetControlHeight(IDC_CUSTOM_OUTPUT_GROUP, kVideoGroupHeight);
        ShowControl(IDC_CUSTOM_BURN_GROUP, FALSE);
    }
    else
    {
        SetWindowOuterHeight(kAudioDialogHeight);
        SetControlHeight(IDC_CUSTOM_OUTPUT_GROUP, kAudioGroupHeight);
        ShowControl(IDC_CUSTOM_BURN_GROUP, FALSE);
    }

    // The first half set the heights; from here the rows are placed, and each branch leaves the
    // buttons' line in this variable.
    int buttonsY = 0;
    if (id < PROFILE_ID_AUDIO_FIRST)
    {
        const int row1[] = {IDC_CUSTOM_VIDEO_CODEC_LABEL, IDC_CUSTOM_VIDEO_CODEC, IDC_CUSTOM_VIDEO_BITRATE_LABEL,
                            IDC_CUSTOM_VIDEO_BITRATE};
        const int row2[] = {IDC_CUSTOM_VIDEO_SIZE_LABEL, IDC_CUSTOM_VIDEO_SIZE, IDC_CUSTOM_FRAME_RATE_LABEL,
                            IDC_CUSTOM_FRAME_RATE};
        const int row3Hidden[] = {IDC_CUSTOM_ASPECT_LABEL, IDC_CUSTOM_ASPECT, IDC_CUSTOM_TV_MODE_LABEL,
                                  IDC_CUSTOM_TV_MODE};
        const int row3[] = {IDC_CUSTOM_AUDIO_CODEC_LABEL, IDC_CUSTOM_AUDIO_CODEC, IDC_CUSTOM_AUDIO_BITRATE_LABEL,
                            IDC_CUSTOM_AUDIO_BITRATE};
        const int row4[] = {IDC_CUSTOM_SAMPLE_RATE_LABEL, IDC_CUSTOM_SAMPLE_RATE, IDC_CUSTOM_CHANNELS_LABEL,
                            IDC_CUSTOM_CHANNELS};
        // Video rows stand at 72, 108, 143 and 179, with 215 and 251 next where a layout needs
        // them: steps of 35 or 36 pixels.
        for (int c : row1) PlaceControl(c, 72, TRUE);
        for (int c : row2) PlaceControl(c, 108, TRUE);
        // Aspect and TV mode are hidden for all video profiles first. The DVD layout shows both
        // again at 215, the wide-aspect one shows the aspect alone.
        for (int c : row3Hidden) PlaceControl(c, 143, FALSE);
        for (int c : row3) PlaceControl(c, 143, TRUE);
        for (int c : row4) PlaceControl(c, 179, TRUE);
        if (id == PROFILE_ID_DVD)
        {
            for (int c : row3Hidden) PlaceControl(c, 215, TRUE);
            PlaceControl(IDC_CUSTOM_VOLUME_LABEL, 251, TRUE);
            // The slider stands 2 pixels lower than its label and value in every layout: 253
            // against 251 here.
            PlaceControl(IDC_CUSTOM_VOLUME, 253, TRUE);
            PlaceControl(IDC_CUSTOM_VOLUME_VALUE, 251, TRUE);
            // The notice is never moved, so its template position is also its real one. With a top
            // of 431 the disc gauge lands at 327 and the write-speed list at 430.
            const int noticeTop = TemplateRect(IDC_CUSTOM_SPEED_NOTICE).top;
            for (const PlacedControl& placed : kDvdBurningRows) PlaceControl(placed.id, noticeTop + placed.y, TRUE);
            // Fixed, unlike the rows above it: with the notice at 431 the lowest burning row
            // starts at 494 and the buttons follow at 537. A font that moves the notice changes
            // that gap.
            buttonsY = 537;
        }
        else if (id == kWideAspectProfileId)
        {
            // The aspect row shares its line with the volume, which moves right and narrows: the
            // label starts past the aspect list (wide enough for its longest choice), the slider
            // fills the room between the label and the value.
            PlaceControl(IDC_CUSTOM_ASPECT_LABEL, 215, TRUE);
            PlaceControl(IDC_CUSTOM_ASPECT, 215, TRUE);
            const CRect label = TemplateRect(IDC_CUSTOM_VOLUME_LABEL);
            const CRect slider = TemplateRect(IDC_CUSTOM_VOLUME);
            const CRect value = TemplateRect(IDC_CUSTOM_VOLUME_VALUE);
            // This is the one layout that changes x and width, so it works from the template
            // rectangles and not from present positions; repeating the layout does not shift the
            // controls further.
            PlaceControlAt(IDC_CUSTOM_VOLUME_LABEL, label.left + kWideVolumeLabelShift, 215, label.Width(), TRUE);
            // A slider at x 100 and 300 wide would go to 318 with a width of 122, so its right end
            // moves from 400 to 440.
            PlaceControlAt(IDC_CUSTOM_VOLUME, slider.left + kWideVolumeSliderShift, 217,
                           slider.Width() - kWideVolumeSliderNarrowing, TRUE);
            PlaceControlAt(IDC_CUSTOM_VOLUME_VALUE, value.left + 25, 215, value.Width(), TRUE);
            buttonsY = 261;
        }
        else
        {
            // With neither aspect nor TV mode shown, the volume takes the free line at 215, and
            // the buttons stay at the same height as in the wide-aspect layout.
            PlaceControl(IDC_CUSTOM_VOLUME_LABEL, 215, TRUE);
            PlaceControl(IDC_CUSTOM_VOLUME, 217, TRUE);
            PlaceControl(IDC_CUSTOM_VOLUME_VALUE, 215, TRUE);
            buttonsY = 261;
        }
    }
    else
    {
        const int row1Hidden[] = {IDC_CUSTOM_VIDEO_CODEC_LABEL, IDC_CUSTOM_VIDEO_CODEC,  IDC_CUSTOM_VIDEO_BITRATE_LABEL,
                                  IDC_CUSTOM_VIDEO_BITRATE,     IDC_CUSTOM_ASPECT_LABEL, IDC_CUSTOM_ASPECT};
        const int row1[] = {IDC_CUSTOM_AUDIO_CODEC_LABEL, IDC_CUSTOM_AUDIO_CODEC, IDC_CUSTOM_AUDIO_BITRATE_LABEL,
                            IDC_CUSTOM_AUDIO_BITRATE};
        const int row2Hidden[] = {IDC_CUSTOM_VIDEO_SIZE_LABEL, IDC_CUSTOM_VIDEO_SIZE,    IDC_CUSTOM_FRAME_RATE_LABEL,
                                  IDC_CUSTOM_FRAME_RATE,       IDC_CUSTOM_TV_MODE_LABEL, IDC_CUSTOM_TV_MODE};
        const int row2[] = {IDC_CUSTOM_SAMPLE_RATE_LABEL, IDC_CUSTOM_SAMPLE_RATE, IDC_CUSTOM_CHANNELS_LABEL,
                            IDC_CUSTOM_CHANNELS};
        // The video controls are hidden on the very lines the audio controls take over, so hiding
        // is what keeps them from overlapping.
        for (int c : row1Hidden) PlaceControl(c, 72, FALSE);
        for (int c : row1) PlaceControl(c, 72, TRUE);
        for (int c : row2Hidden) PlaceControl(c, 108, FALSE);
        for (int c : row2) PlaceControl(c, 108, TRUE);
        if (id == PROFILE_ID_MP3_ID3)
        {
            // Two fields share each line: author and album, genre and year, comment and track.
            // Their horizontal places come from the template.
            const PlacedControl id3Rows[] = {
                {IDC_CUSTOM_ID3_AUTHOR_LABEL, 143},  {IDC_CUSTOM_ID3_AUTHOR, 143},
                {IDC_CUSTOM_ID3_ALBUM_LABEL, 143},   {IDC_CUSTOM_ID3_ALBUM, 143},
                {IDC_CUSTOM_ID3_GENRE_LABEL, 179},   {IDC_CUSTOM_ID3_GENRE, 179},
                {IDC_CUSTOM_ID3_YEAR_LABEL, 179},    {IDC_CUSTOM_ID3_YEAR, 179},
                {IDC_CUSTOM_ID3_COMMENT_LABEL, 215}, {IDC_CUSTOM_ID3_COMMENT, 215},
                {IDC_CUSTOM_ID3_TRACK_LABEL, 215},   {IDC_CUSTOM_ID3_TRACK, 215},
            };
            for (const PlacedControl& placed : id3Rows) PlaceControl(placed.id, placed.y, TRUE);
            // The three ID3 lines push the volume down to 251, the same line as on the DVD
            // profile; the buttons follow at 312.
            PlaceControl(IDC_CUSTOM_VOLUME_LABEL, 251, TRUE);
            PlaceControl(IDC_CUSTOM_VOLUME, 253, TRUE);
            PlaceControl(IDC_CUSTOM_VOLUME_VALUE, 251, TRUE);
            buttonsY = 312;
        }
        else
        {
            // Without ID3 fields the volume follows directly after the two audio rows, which gives
            // the shortest dialog.
            PlaceControl(IDC_CUSTOM_VOLUME_LABEL, 143, TRUE);
            PlaceControl(IDC_CUSTOM_VOLUME, 145, TRUE);
            PlaceControl(IDC_CUSTOM_VOLUME_VALUE, 143, TRUE);
            buttonsY = 199;
        }
    }
    // Runs for every profile that gets this far, so a new layout branch must set buttonsY or the
    // buttons land at the top edge.
    for (int button : kButtons) PlaceControl(button, buttonsY, TRUE);
}

// ---- parameter lists ----

void CCustomizeSettingsDlg::OnVideoCodecChanged() { m_nVideoCodecRow = m_videoCodecCombo.GetCurSel(); }
// These handlers only note the chosen row. The profile itself changes on OK, through
// ApplyProfileSelections, so Cancel drops the choices.
void CCustomizeSettingsDlg::OnSampleRateChanged() { m_nSampleRateRow = m_sampleRateCombo.GetCurSel(); }
void CCustomizeSettingsDlg::OnFrameRateChanged() { m_nFrameRateRow = m_frameRateCombo.GetCurSel(); }
void CCustomizeSettingsDlg::OnAudioCodecChanged() { m_nAudioCodecRow = m_audioCodecCombo.GetCurSel(); }
void CCustomizeSettingsDlg::OnChannelsChanged() { m_nChannelsRow = m_channelsCombo.GetCurSel(); }
void CCustomizeSettingsDlg::OnVideoSizeChanged() { m_nVideoSizeRow = m_videoSizeCombo.GetCurSel(); }
void CCustomizeSettingsDlg::OnAspectChanged() { m_nAspectRow = m_aspectCombo.GetCurSel(); }

void CCustomizeSettingsDlg::OnVideoBitrateChanged()
{
    m_nVideoBitrateRow = m_videoBitrateCombo.GetCurSel();
    // The new rate changes the movie's estimated size, so the gauge follows at once; on profiles
    // other than DVD the call does nothing.
    UpdateDvdSizeGauge();
}

void CCustomizeSettingsDlg::OnAudioBitrateChanged()
{
    m_nAudioBitrateRow = m_audioBitrateCombo.GetCurSel();
    UpdateDvdSizeGauge();
}

void CCustomizeSettingsDlg::OnTvModeChanged()
{
    m_nTvModeRow = m_tvModeCombo.GetCurSel();
    if (m_nTvModeRow < 0) return;
    CString text;
    m_tvModeCombo.GetLBText(m_nTvModeRow, text);
    // The mode is recognised by its text and not by its row, so the list may hold the modes in
    // either order. Any other text leaves frame rate and size as they are.
    if (text == _T("NTSC"))
    {
        // These are fixed rows: NTSC takes frame rate row 1 and size row 0, PAL takes 0 and 1. A
        // profile's lists must keep that order for the choice to fit.
        m_nFrameRateRow = SelectRow(m_frameRateCombo, 1);
        m_nVideoSizeRow = SelectRow(m_videoSizeCombo, 0);
    }
    else if (text == _T("PAL"))
    {
        m_nFrameRateRow = SelectRow(m_frameRateCombo, 0);
        m_nVideoSizeRow = SelectRow(m_videoSizeCombo, 1);
    }
}

void CCustomizeSettingsDlg::OnFormatChanged()
{
    const int row = m_formatCombo.GetCurSel();
    // No selection and a row past the last profile both fall back to the first profile.
    m_nFormatRow = (row <= 0 || row >= g_profileManager.m_profiles.GetSize()) ? 0 : row;
    FillValueLists();
    // FillValueLists shows the volume stored in the profile; resetting afterwards makes a change
    // of format start at 100%.
    ResetVolume();
}

void CCustomizeSettingsDlg::OnQuickSettingChanged()
{
    AVOutputProfile* profile = g_profileManager.GetCurrentProfile();
    if (profile == NULL) return;
    // GetRow gives null for a missing selection, and the current choices then stay.
    const struQuickSettingItem* preset = profile->m_quickSettings.GetRow(m_quickSettingCombo.GetCurSel());
    if (preset == NULL) return;
    // A preset holds rows of the two bit-rate lists and not rates themselves. The other lists are
    // left alone, and the volume returns to 100%.
    m_nVideoBitrateRow = SelectRow(m_videoBitrateCombo, preset->m_nVB);
    m_nAudioBitrateRow = SelectRow(m_audioBitrateCombo, preset->m_nAB);
    ResetVolume();
    // Called once both lists are set, since it reads the rates from them; after the first alone
    // the size would come from a mixed pair.
    UpdateDvdSizeGauge();
}

void CCustomizeSettingsDlg::OnVolumeReleased(NMHDR* /*pNMHDR*/, LRESULT* pResult)
{
    // The volume is taken when the slider lets go of the mouse; during a drag the text and
    // m_fVolume keep their earlier value.
    const int volume = m_volumeSlider.GetPos();
    m_fVolume = static_cast<float>(volume);
    CString text;
    text.Format(_T("%d%%"), volume);
    m_volumeValue.SetWindowText(text);
    *pResult = 0;
}

void CCustomizeSettingsDlg::OnDefault()
{
    // Only the dialog changes here: the defaults reach the profile and the settings record on OK.
    // The burning options are not part of this reset.
    AVOutputProfile* profile = g_profileManager.GetProfile(m_nFormatRow);
    if (profile == NULL) return;
    LayoutForProfile();
    m_quickSettingCombo.SetCurSel(profile->m_quickSettings.m_default.m_nID);
    m_nVideoBitrateRow = SelectRow(m_videoBitrateCombo, profile->m_videoBitrate.m_default.m_nIndex);
    m_nAudioBitrateRow = SelectRow(m_audioBitrateCombo, profile->m_audioBitrate.m_default.m_nIndex);
    m_nSampleRateRow = SelectRow(m_sampleRateCombo, profile->m_sampleRate.m_default.m_nIndex);
    m_nChannelsRow = SelectRow(m_channelsCombo, profile->m_channels.m_default.m_nIndex);
    m_nVideoSizeRow = SelectRow(m_videoSizeCombo, profile->m_videoSize.m_default.m_nIndex);
    m_nFrameRateRow = SelectRow(m_frameRateCombo, profile->m_frameRate.m_default.m_nIndex);
    m_nAspectRow = SelectRow(m_aspectCombo, profile->m_aspect.m_default.m_nIndex);
    m_nVideoCodecRow = SelectRow(m_videoCodecCombo, profile->m_videoCodec.m_default.m_nIndex);
    m_nAudioCodecRow = SelectRow(m_audioCodecCombo, profile->m_audioCodec.m_default.m_nIndex);
    m_nTvModeRow = SelectRow(m_tvModeCombo, profile->m_tvMode.m_default.m_nIndex);
    m_fVolume = 100.0f;
    m_volumeSlider.SetPos(100);
    m_volumeValue.SetWindowText(_T("100%"));
    // Runs on every profile, but ApplyProfileSelections saves the ID3 fields for profile 302
    // alone.
    SetId3Defaults();
}

void CCustomizeSettingsDlg::ApplyProfileSelections(AVOutputProfile* pProfile)
{
    if (pProfile == NULL) return;
    if (pProfile->m_nID == PROFILE_ID_MP3_ID3) ApplyId3Fields();
    // Most arguments are plain row numbers, so swapping two of them would compile without
    // complaint; their order must match SetSelections.
    pProfile->SetSelections(m_nVideoCodecRow, m_nVideoSizeRow, m_nVideoBitrateRow, m_nFrameRateRow, m_nAudioBitrateRow,
                            m_nAudioCodecRow, m_nSampleRateRow, m_nChannelsRow, m_nAspectRow, m_fVolume, m_nTvModeRow);
    // A profile without presets leaves the preset list without a selection: nothing to choose.
    const int preset = m_quickSettingCombo.GetCurSel();
    if (pProfile->m_quickSettings.GetRow(preset) != NULL) g_profileManager.SelectQuickSetting(preset);
}

void CCustomizeSettingsDlg::OnOK()
{
    // The choices go to the manager's current profile. Nothing is written before this point except
    // a genre number corrected in InitId3Fields.
    AVOutputProfile* profile = g_profileManager.GetCurrentProfile();
    ApplyProfileSelections(profile);
    // Reads the burning controls, so it comes before CDialog::OnOK ends the dialog. On other
    // profiles the burning settings stay as they are.
    if (profile != NULL && profile->m_nID == PROFILE_ID_DVD) ApplyBurnOptions();
    CDialog::OnOK();
}

void CCustomizeSettingsDlg::ShowInformation(const CString& strText)
{
    SkinlessAfxMessageBox(strText, MB_ICONINFORMATION);
}

// ---- the main window's way in ----

CustomizeDialogHooks& GetCustomizeDialogHooks()
{
    // Built on the first call and shared from then on. It is returned by reference, so a hook
    // replaced by a caller applies to later dialogs too.
    static CustomizeDialogHooks s_hooks{ShowDriveInfoDialog};
    return s_hooks;
}

INT_PTR ShowCustomizeSettingsDialog(struCCustomizeRequest& request)
{
    // request.bDvd9 doubles as the disc type: 0 for D5, 1 for D9.
    CCustomizeSettingsDlg dialog(request.bDvd9, request.dEstimatedSizeMB, request.pParent);
    // The dialog only borrows the sources and reads them whenever it estimates the size, so they
    // must stay alive until DoModal returns.
    dialog.m_pSources = request.pSources;
    // These values come back unchanged on profiles other than DVD; on the DVD profile
    // InitDvdOptions replaces them from the settings record.
    dialog.m_bBurnToDvd = request.bBurnToDvd;
    dialog.m_strDvdFolder = request.strDvdFolder;
    dialog.m_strBurnLabel = request.strBurnLabel;
    dialog.m_nBurnEngineRow = request.nBurnEngine;
    dialog.m_nWriterRow = request.nWriterIndex;
    const INT_PTR result = dialog.DoModal();
    // After Cancel, or when the dialog could not be created, the request keeps the values it came
    // with.
    if (result != IDOK) return result;
    // The window no longer exists here, so the results are read from members that the handlers and
    // ApplyBurnOptions have kept up to date.
    request.bDvd9 = dialog.m_nDiscType;
    request.bBurnToDvd = dialog.m_bBurnToDvd;
    request.strDvdFolder = dialog.m_strDvdFolder;
    request.strBurnLabel = dialog.m_strBurnLabel;
    request.nBurnEngine = dialog.m_nBurnEngineRow;
    request.nWriterIndex = dialog.m_nWriterRow;
    return result;
}
