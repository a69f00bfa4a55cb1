#pragma once
// The genre names of ID3 tags: the ID3v1 table with the Winamp extensions, numbers 0 to 147.
#include <afx.h>

const int ID3_GENRE_COUNT = 148;
// Pop, the genre a number outside the table falls back to.
const int ID3_DEFAULT_GENRE = 13;

// The name of a genre number; NULL outside 0 to 147.
LPCTSTR GetId3GenreName(int nGenre);
