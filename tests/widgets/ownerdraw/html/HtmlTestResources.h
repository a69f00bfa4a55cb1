// Resource ids of the HTML tooltip tests.
#pragma once
#define IDB_HTML_TEST_TILE 201
#define IDS_HTML_TEST_LINES 2001
#define IDS_HTML_TEST_SINGLE 2002
#define IDS_HTML_TEST_MISSING 2003
