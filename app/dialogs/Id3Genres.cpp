/*
 * Maps a genre number to its name by a direct table lookup. The number is the position in the
 * table, so the order of the entries is the data, and the range check in GetId3GenreName keeps the
 * lookup inside the table.
 */
#include "app/dialogs/Id3Genres.h"

namespace
{
// Never insert, remove or sort entries: each later genre would change its number. Pop stands at
// position 13, which ID3_DEFAULT_GENRE relies on, and Folk at 80. The fixed size makes one entry
// too many a compile error, but one too few would pass and leave a null pointer at the end.
const LPCTSTR s_genres[ID3_GENRE_COUNT] = {
    // ID3v1 (number 133 carries the name current taggers use for it)
    _T("Blues"), _T("Classic Rock"), _T("Country"), _T("Dance"), _T("Disco"), _T("Funk"), _T("Grunge"), _T("Hip-Hop"),
    _T("Jazz"), _T("Metal"), _T("New Age"), _T("Oldies"), _T("Other"), _T("Pop"), _T("R&B"), _T("Rap"), _T("Reggae"),
    _T("Rock"), _T("Techno"), _T("Industrial"), _T("Alternative"), _T("Ska"), _T("Death Metal"), _T("Pranks"),
    _T("Soundtrack"), _T("Euro-Techno"), _T("Ambient"), _T("Trip-Hop"), _T("Vocal"), _T("Jazz+Funk"), _T("Fusion"),
    _T("Trance"), _T("Classical"), _T("Instrumental"), _T("Acid"), _T("House"), _T("Game"), _T("Sound Clip"),
    _T("Gospel"), _T("Noise"), _T("Alt. Rock"), _T("Bass"), _T("Soul"), _T("Punk"), _T("Space"), _T("Meditative"),
    _T("Instrumental Pop"), _T("Instrumental Rock"), _T("Ethnic"), _T("Gothic"), _T("Darkwave"),
    _T("Techno-Industrial"), _T("Electronic"), _T("Pop-Folk"), _T("Eurodance"), _T("Dream"), _T("Southern Rock"),
    _T("Comedy"), _T("Cult"), _T("Gangsta Rap"), _T("Top 40"), _T("Christian Rap"), _T("Pop/Funk"), _T("Jungle"),
    _T("Native American"), _T("Cabaret"), _T("New Wave"), _T("Psychedelic"), _T("Rave"), _T("Showtunes"), _T("Trailer"),
    _T("Lo-Fi"), _T("Tribal"), _T("Acid Punk"), _T("Acid Jazz"), _T("Polka"), _T("Retro"), _T("Musical"),
    _T("Rock & Roll"), _T("Hard Rock"),
    // Winamp's extensions, from 80
    _T("Folk"), _T("Folk/Rock"), _T("National Folk"), _T("Swing"), _T("Fast-Fusion"), _T("Bebob"), _T("Latin"),
    _T("Revival"), _T("Celtic"), _T("Bluegrass"), _T("Avantgarde"), _T("Gothic Rock"), _T("Progressive Rock"),
    _T("Psychedelic Rock"), _T("Symphonic Rock"), _T("Slow Rock"), _T("Big Band"), _T("Chorus"), _T("Easy Listening"),
    _T("Acoustic"), _T("Humour"), _T("Speech"), _T("Chanson"), _T("Opera"), _T("Chamber Music"), _T("Sonata"),
    _T("Symphony"), _T("Booty Bass"), _T("Primus"), _T("Porn Groove"), _T("Satire"), _T("Slow Jam"), _T("Club"),
    _T("Tango"), _T("Samba"), _T("Folklore"), _T("Ballad"), _T("Power Ballad"), _T("Rhythmic Soul"), _T("Freestyle"),
    _T("Duet"), _T("Punk Rock"), _T("Drum Solo"), _T("A Cappella"), _T("Euro-House"), _T("Dance Hall"), _T("Goa"),
    _T("Drum & Bass"), _T("Club-House"), _T("Hardcore"), _T("Terror"), _T("Indie"), _T("BritPop"), _T("Afro-Punk"),
    _T("Polsk Punk"), _T("Beat"), _T("Christian Gangsta Rap"), _T("Heavy Metal"), _T("Black Metal"), _T("Crossover"),
    _T("Contemporary Christian"), _T("Christian Rock"), _T("Merengue"), _T("Salsa"), _T("Thrash Metal"), _T("Anime"),
    _T("JPop"), _T("Synthpop")};
} // namespace

LPCTSTR GetId3GenreName(int nGenre)
{
    // Number 147 gives "Synthpop", while -1 and 148 give NULL. The fallback to the default genre
    // is not made here, so callers must test for NULL before using the name. The pointer refers to
    // a constant string that must not be freed.
    if (nGenre < 0 || nGenre >= ID3_GENRE_COUNT) return NULL;
    return s_genres[nGenre];
}
