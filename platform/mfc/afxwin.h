// afxwin.h - windows, GDI, application and dialog classes of the MFC-compatible layer.
// Split like MFC's own inline files: geometry and GDI first, then windows, then controls.
#pragma once
#include "afx.h"
#include "afxwin_gdi.h"   // CPoint/CSize/CRect, CDC family, GDI objects, CMenu
#include "afxwin_wnd.h"   // CCmdTarget, CWnd, message maps, CWinThread, CWinApp, CDialog, DDX, CCmdUI
#include "afxwin_ctrl.h"  // CButton, CStatic, CEdit, CComboBox, CListBox, CScrollBar
#include "afxwin_frame.h" // CFrameWnd and the MDI frame classes, bar layout messages
#include "afxwin_doc.h"   // documents, views and document templates
