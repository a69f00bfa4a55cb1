#pragma once
// The profile customisation dialog "Settings" (template 170): the current profile's parameters, laid
// out for the kind of profile shown (video, audio, audio with ID3 tags, DVD with the burning
// options). OK writes the choices into the current profile in memory and, for the DVD profile and
// the ID3 profile, the burn options or the tag values into the settings record; Cancel keeps both.
//
// CustomizeSettingsDlg.cpp holds the dialog and its profile parameters; CustomizeDvdOptions.cpp the
// burning options, the disc gauge and the ID3 fields. User-interface thread only.
#include <afxwin.h>
#include <afxcmn.h>
#include <afxtempl.h>
#include <functional>
#include <map>
#include "app/dialogs/CustomizeSettingsIds.h"
#include "app/dialogs/MainWindowDialogs.h"
#include "widgets/ownerdraw/CButtonST.h"
#include "widgets/ownerdraw/CXTipComboBox.h"

class AVOutputProfile;
class ValueList;
struct struBurnerDiscInfo;

class CCustomizeSettingsDlg : public CDialog
{
    DECLARE_DYNCREATE(CCustomizeSettingsDlg)
public:
    enum
    {
        IDD = IDD_CUSTOMIZE_SETTINGS
    };
    // Disc capacities the gauge measures against, in MB.
    enum
    {
        DVD5_CAPACITY_MB = 4250,
        DVD9_CAPACITY_MB = 8100,
    };
    // The settings record holds 259 characters per text; edits and copies keep to that.
    enum
    {
        TEXT_FIELD_CHARS = 259
    };

    CCustomizeSettingsDlg();
    // nDiscType: 0 DVD-5, 1 DVD-9; dDvdSizeMB: the main window's estimate of the job.
    CCustomizeSettingsDlg(int nDiscType, double dDvdSizeMB, CWnd* pParent = NULL);
    virtual ~CCustomizeSettingsDlg();

    // ---- controls, in template order of their roles ----
    CXTipComboBox m_formatCombo, m_quickSettingCombo, m_videoBitrateCombo, m_frameRateCombo, m_videoSizeCombo;
    CXTipComboBox m_audioBitrateCombo, m_sampleRateCombo, m_channelsCombo, m_videoCodecCombo, m_audioCodecCombo;
    CXTipComboBox m_aspectCombo, m_tvModeCombo, m_burnEngineCombo, m_writerCombo, m_writeSpeedCombo;
    CSliderCtrl m_volumeSlider;
    CStatic m_volumeValue;
    CStatic m_formatLabel, m_quickSettingLabel, m_videoBitrateLabel, m_frameRateLabel, m_videoSizeLabel;
    CStatic m_audioBitrateLabel, m_sampleRateLabel, m_channelsLabel, m_videoCodecLabel, m_audioCodecLabel;
    CStatic m_aspectLabel, m_tvModeLabel, m_volumeLabel, m_burnEngineLabel, m_writerLabel, m_discLabelLabel;
    CStatic m_dvdFolderLabel, m_writeSpeedLabel;
    CButton m_btnDefault, m_btnOK, m_btnCancel, m_burnToDvdCheck, m_btnRefresh, m_btnBrowse;
    CButtonST m_btnDiscType;
    CButton m_btnDetailInfo;
    CEdit m_discLabelEdit, m_dvdFolderEdit;
    CStatic m_usedSpaceText;
    CProgressCtrl m_discGauge;
    CStatic m_id3AuthorLabel, m_id3AlbumLabel, m_id3GenreLabel, m_id3YearLabel, m_id3CommentLabel, m_id3TrackLabel;
    CEdit m_id3AuthorEdit, m_id3AlbumEdit;
    CXTipComboBox m_id3GenreCombo;
    CEdit m_id3YearEdit, m_id3CommentEdit, m_id3TrackEdit;

    // ---- the profile parameters ----
    int m_nFormatRow; // position of the shown profile in the profile array
    int m_nTvModeRow, m_nVideoSizeRow, m_nFrameRateRow;
    int m_nVideoBitrateRow, m_nAspectRow, m_nAudioBitrateRow, m_nChannelsRow;
    int m_nSampleRateRow, m_nVideoCodecRow, m_nAudioCodecRow;
    float m_fVolume;

    // ---- DVD and ID3 options ----
    int m_nDiscType; // 0 DVD-5, 1 DVD-9
    int m_bBurnToDvd;
    CString m_strDvdFolder;
    CString m_strBurnLabel;
    int m_nBurnEngineRow; // 0: the built-in burning service, the only engine
    int m_nWriterRow;
    double m_dDvdSizeMB;
    int m_bSpeedsListed;  // the write-speed list holds the disc's speeds
    int m_nWriteSpeedRow; // -1: maximum speed
    CString m_strId3Author;
    CString m_strId3Album;
    CString m_strId3Genre;
    int m_nGenreIndex;
    CString m_strId3Year;
    CString m_strId3Comment;
    CString m_strId3Track;

    // The sources whose size the DVD gauge estimates (the main window's); NULL counts none.
    const CSourceInfoArray* m_pSources;

    // ---- profile parameters (CustomizeSettingsDlg.cpp) ----
    void ApplyLanguage();
    void ResetVolume();
    void FillValueLists();
    void LayoutForProfile();
    void ApplyProfileSelections(AVOutputProfile* pProfile);

    // ---- DVD and ID3 options (CustomizeDvdOptions.cpp) ----
    void InitDvdOptions();
    void FillBurnEngines();
    void RefreshDiscInfo();
    BOOL QueryDiscInfo(struBurnerDiscInfo* pInfo);
    // Shows the gauge for a disc type and a size; bFullText: the used-space text in its language
    // form and the switch button's tooltip (initialisation and the switch), else the fixed text.
    void ShowDiscGauge(int nDiscType, double dSizeMB, BOOL bFullText);
    void UpdateDvdSizeGauge();
    void ApplyBurnOptions();
    void InitId3Fields();
    void SetId3Defaults();
    void ApplyId3Fields();

    // Where each control stood in the template (client pixels), taken before the first layout.
    std::map<int, CRect> m_templateRects;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();

    afx_msg void OnVideoCodecChanged();
    afx_msg void OnSampleRateChanged();
    afx_msg void OnFrameRateChanged();
    afx_msg void OnAudioCodecChanged();
    afx_msg void OnChannelsChanged();
    afx_msg void OnVideoSizeChanged();
    afx_msg void OnAspectChanged();
    afx_msg void OnVideoBitrateChanged();
    afx_msg void OnAudioBitrateChanged();
    afx_msg void OnTvModeChanged();
    afx_msg void OnFormatChanged();
    afx_msg void OnQuickSettingChanged();
    afx_msg void OnDefault();
    afx_msg void OnVolumeReleased(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnBurnEngineChanged();
    afx_msg void OnWriterChanged();
    afx_msg void OnWriteSpeedChanged();
    afx_msg void OnGenreChanged();
    afx_msg void OnId3TextChanged(UINT nID);
    afx_msg void OnRefresh();
    afx_msg void OnBrowseDvdFolder();
    afx_msg void OnDetailInfo();
    afx_msg void OnDiscTypeClicked();
    afx_msg LRESULT OnBurnDeviceList(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRefreshWriterList(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRefreshDiscInfo(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void Construct(int nDiscType, double dDvdSizeMB);
    void RememberTemplatePositions();
    CRect TemplateRect(int nID) const;
    // Moves a control to client y (pixels), keeping x, width and height; shows or hides it.
    void PlaceControl(int nID, int y, BOOL bShow);
    void PlaceControlAt(int nID, int x, int y, int cx, BOOL bShow);
    void ShowControl(int nID, BOOL bShow);
    void SetWindowOuterHeight(int cy);
    void SetControlHeight(int nID, int cy);
    // Fills a parameter list from a profile list and selects (and returns) its current row.
    int FillParameterList(CComboBox& combo, const ValueList& list, LPCTSTR lpszSuffix);
    // Selects a row in a list and gives it back, for the row fields.
    static int SelectRow(CComboBox& combo, int nRow);
    // Skinless information box owned by the dialog.
    void ShowInformation(const CString& strText);
};

// What the dialog needs from windows built elsewhere; an empty entry does nothing.
struct CustomizeDialogHooks
{
    // The drive and disc information dialog, run modally for an engine row and a writer row.
    std::function<INT_PTR(int nBurnEngine, int nWriterIndex, CWnd* pParent)> showDriveInfo;
};
CustomizeDialogHooks& GetCustomizeDialogHooks();

// The main window's way in: runs the dialog for a request and, on OK, copies the disc type and the
// burn fields back into it. Returns the dialog's result.
INT_PTR ShowCustomizeSettingsDialog(struCCustomizeRequest& request);
