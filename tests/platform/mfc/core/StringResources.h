// String-table ids of the core tests' resources.
#pragma once
#define IDS_CORE_TEST_HELLO 101
#define IDS_CORE_TEST_SECOND 117
#define IDS_CORE_TEST_FORMAT 118
#define IDS_CORE_TEST_MISSING 119
#define IDS_CORE_TEST_TIME 140
