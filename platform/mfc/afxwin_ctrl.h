// afxwin_ctrl.h - the basic Windows controls: CButton, CStatic, CEdit, CComboBox, CListBox, CScrollBar.
#pragma once
