// Markup.cpp - the XML reader: tokenizer, one-pass element parser, forward walking, attributes.
#include "profiles/Markup.h"

namespace
{

// Just the four characters XML counts as white space; any other, such as a no-break space, stays
// part of a token.
bool IsSpace(wchar_t ch) { return ch == L' ' || ch == L'\t' || ch == L'\n' || ch == L'\r'; }

// Each of these characters forms a token by itself. Quotes are not in the set, since they matter
// just at the start of a token.
bool IsDelimiter(wchar_t ch)
{
    return IsSpace(ch) || ch == L'<' || ch == L'>' || ch == L'=' || ch == L'\\' || ch == L'/' || ch == L'?' ||
           ch == L'!';
}

// Zero can mean "none" in the link fields because record 0 is the document itself and never a
// child or sibling.
const CMarkup::ElemPos kEmptyRecord = {0, 0, 0, 0, 0, 0, 0};

// The predefined entities, without their leading '&'.
const struct
{
    const wchar_t* text;
    // Counts the ';' but not the '&', so a whole entity takes length + 1 characters in the text.
    int length;
    wchar_t ch;
} kEntities[] = {
    {L"lt;", 3, L'<'}, {L"amp;", 4, L'&'}, {L"gt;", 3, L'>'}, {L"apos;", 5, L'\''}, {L"quot;", 5, L'"'},
};

} // namespace

// Loading an empty document sizes the table (0 / 64 + 8 = 8 records) and clears record 0, which
// FindElement reads even before a document is set.
CMarkup::CMarkup() : m_iParent(0), m_iCurrent(0), m_iChild(0), m_iFree(1), m_nCurrentKind(0) { SetDocument(NULL); }

CMarkup::~CMarkup() {}

// ---------------------------------------------------------------------------------------------
// Scanning
// ---------------------------------------------------------------------------------------------

int CMarkup::FindChar(int iFrom, wchar_t ch) const
{
    // A start at or past the end finds nothing and gives -1, so callers need not check their
    // position first.
    const wchar_t* doc = m_strDocument.GetString();
    const int length = m_strDocument.GetLength();
    for (int i = iFrom; i < length; ++i)
    {
        if (doc[i] == ch) return i;
    }
    return -1;
}

int CMarkup::FindText(int iFrom, const wchar_t* szText) const
{
    const int found = m_strDocument.Find(szText, iFrom);
    return found;
}

// Reads one token from token.next and moves token.next past it, so repeated calls walk the text.
// From just after the '<' of <size id="3"> it gives size, id, =, the quoted 3, and >. False means
// that nothing but white space was left.
bool CMarkup::NextToken(Token& token) const
{
    const wchar_t* doc = m_strDocument.GetString();
    const int length = m_strDocument.GetLength();
    int pos = token.next;
    token.quoted = false;
    while (pos < length && IsSpace(doc[pos])) ++pos;
    if (pos >= length)
    {
        token.begin = token.end = token.next = length;
        return false;
    }
    const wchar_t first = doc[pos];
    if (first == L'"' || first == L'\'')
    {
        // Just the same kind of quote closes the string, so an apostrophe may stand between double
        // quotes. With no closing quote the token runs to the end of the document.
        int scan = pos + 1;
        while (scan < length && doc[scan] != first) ++scan;
        token.quoted = true;
        token.begin = pos + 1;
        // The end is inclusive, so an empty string has its end one before its begin; DecodeText
        // relies on that.
        token.end = scan - 1;
        token.next = scan < length ? scan + 1 : length;
        return true;
    }
    token.begin = pos;
    // One character at a time, so "/>" arrives as two tokens.
    if (IsDelimiter(first))
    {
        token.end = pos;
        token.next = pos + 1;
        return true;
    }
    int scan = pos;
    while (scan < length && !IsDelimiter(doc[scan])) ++scan;
    token.end = scan - 1;
    token.next = scan;
    return true;
}

// The token equals the start of the name, and the name ends there (or continues with a
// character that cannot be part of a name), so "value" and "value_list_count" never match.
bool CMarkup::Token::Matches(const wchar_t* doc, const wchar_t* szName) const
{
    if (szName == NULL || doc == NULL) return false;
    // Both ends count, hence the + 1: begin 4 and end 8 are five characters.
    const int tokenLength = end - begin + 1;
    int i = 0;
    for (; i < tokenLength; ++i)
    {
        // The test for the name's end comes first, so a name shorter than the token fails here and
        // is never read past its terminator.
        if (szName[i] == L'\0' || szName[i] != doc[begin + i]) return false;
    }
    const wchar_t after = szName[i];
    return after == L'\0' || after == L' ' || after == L'=' || after == L'/' || after == L'[';
}

// The quoted test keeps a ">" given as an attribute value from passing for the end of a tag. The
// length test covers the token left at the end of the text, whose begin equals the length.
bool CMarkup::TokenIsChar(const Token& token, wchar_t ch) const
{
    return !token.quoted && token.begin == token.end && token.begin < m_strDocument.GetLength() &&
           m_strDocument.GetString()[token.begin] == ch;
}

// Reads the name anew from the text, so the record's startTagOpen must already be set.
CString CMarkup::GetTagName(int iPos) const
{
    Token token = {0, 0, m_elements[iPos].startTagOpen + 1, false};
    if (!NextToken(token)) return CString();
    return CString(m_strDocument.GetString() + token.begin, token.end - token.begin + 1);
}

// ---------------------------------------------------------------------------------------------
// Parsing
// ---------------------------------------------------------------------------------------------

bool CMarkup::SetDocument(const wchar_t* szDoc)
{
    m_iParent = m_iCurrent = m_iChild = m_nCurrentKind = 0;
    m_iFree = 1;
    // The text is copied, because every record and token is an index into it and the caller's
    // buffer may go away.
    m_strDocument = szDoc != NULL ? szDoc : L"";

    // A first guess of one element per 64 characters plus 8, so 6400 characters give 108 records.
    // The table is not shrunk for a smaller document, and NewRecord enlarges it if the guess is
    // too low.
    const INT_PTR needed = m_strDocument.GetLength() / 64 + 8;
    if (m_elements.GetSize() < needed) m_elements.SetSize(needed);

    if (!m_strDocument.IsEmpty())
    {
        // Record 0 acts as the parent of the root, and its zero endTagOpen starts the scan at the
        // first character. It must be cleared before parsing, as an earlier document may have left
        // a position there.
        m_elements[0] = kEmptyRecord;
        const int iRoot = ParseElement(0, 1);
        // Both -1 (an error) and 0 (an end tag where the root should start) count as failure. What
        // follows the root's end tag is not looked at.
        if (iRoot > 0)
        {
            m_elements[0].firstChild = iRoot;
            return true;
        }
    }
    // After a failed parse the tree is emptied, so FindElement finds nothing instead of
    // half-linked records.
    m_elements[0] = kEmptyRecord;
    m_iFree = 1;
    return false;
}

int CMarkup::NewRecord()
{
    const INT_PTR size = m_elements.GetSize();
    // Grows by half, 8 to 12 to 18. This may move the array, so no pointer or reference to a
    // record may be held across a call; the slot's old content is left for the caller to
    // overwrite.
    if (m_iFree >= size) m_elements.SetSize(size + size / 2);
    return m_iFree++;
}

int CMarkup::ParseError(const wchar_t* szFormat, int iPos)
{
    // Just messages with %s need the element's name, and those are used only after its
    // startTagOpen is known.
    if (wcsstr(szFormat, L"%s") != NULL)
    {
        const CString name = GetTagName(iPos);
        m_strLastError.Format(szFormat, name.GetString());
    }
    else
    {
        m_strLastError = szFormat;
    }
    // Gives back the record the failing call took. The -1 lets a caller report and leave in one
    // statement, and each enclosing ParseElement passes it up.
    --m_iFree;
    return -1;
}

// Gives the new element's record, 0 when the next tag is an end tag, -1 on a parse error.
// Records are addressed by index throughout: parsing children may move the array.
int CMarkup::ParseElement(int iParent, int nDepth)
{
    // Stays valid through the recursion, since parsing changes the records but not the text.
    const wchar_t* doc = m_strDocument.GetString();
    const int iPos = NewRecord();
    ElemPos record = kEmptyRecord;
    // While an element is open, its endTagOpen is the shared scan position: a child reads it to
    // know where to start and moves it forward as it skips.
    record.startTagOpen = m_elements[iParent].endTagOpen;
    record.parent = iParent;
    m_elements[iPos] = record;

    Token token = {0, 0, 0, false};
    for (;;)
    {
        // Searching for the next '<' also steps over the character data between tags.
        const int iOpen = FindChar(m_elements[iParent].endTagOpen, L'<');
        if (iOpen < 0) return ParseError(L"Element tag not found", iPos);
        m_elements[iParent].endTagOpen = iOpen;

        token.next = iOpen + 1;
        if (!NextToken(token)) return ParseError(L"Abrupt end within tag", iPos);
        if (token.quoted) return ParseError(L"Tag starts with quote", iPos);

        const wchar_t first = doc[token.begin];
        if (first == L'?' || first == L'!')
        {
            int iAfterNode = 0;
            if (!SkipSpecialNode(iOpen, iAfterNode)) return ParseError(L"Invalid node", iPos);
            // Moves the parent's position behind the comment or declaration and tries again with
            // the same record.
            m_elements[iParent].endTagOpen = iAfterNode;
            continue;
        }
        if (first == L'/')
        {
            // The parent's endTagOpen already stands on this '<', so the parent finds its own end
            // tag at once.
            --m_iFree; // an end tag: the record is not needed
            return 0;
        }
        m_elements[iPos].startTagOpen = iOpen;
        break;
    }

    const int iClose = FindChar(token.next, L'>');
    if (iClose < 0) return ParseError(L"End of tag not found", iPos);
    m_elements[iPos].startTagClose = iClose;

    // An empty element such as <b/> ends inside its start tag; its parent goes on one past
    // endTagClose, as after any other child.
    if (doc[iClose - 1] == L'/')
    {
        m_elements[iPos].endTagOpen = iClose - 1;
        m_elements[iPos].endTagClose = iClose;
        return iPos;
    }
    // Checked just before the recursion and after empty elements have returned. The root has depth
    // 1, so an element with content is refused at depth 257, while an empty one is still accepted
    // there.
    if (nDepth > MAX_NESTING) return ParseError(L"Element %s nested too deeply", iPos);

    // Children, one after another.
    m_elements[iPos].endTagOpen = iClose + 1;
    // Zero until the first child is linked. For <a><b/><c/></a> the records are a = 1, b = 2, c =
    // 3, with a.firstChild = 2 and b.nextSibling = 3.
    int iPrevious = 0;
    for (;;)
    {
        const int iChild = ParseElement(iPos, nDepth + 1);
        if (iChild < 0) return -1;
        if (iChild == 0) break;
        if (iPrevious == 0)
            m_elements[iPos].firstChild = iChild;
        else
            m_elements[iPrevious].nextSibling = iChild;
        iPrevious = iChild;
        // The next child is sought behind this one; without this step the same child would be
        // parsed again for ever.
        m_elements[iPos].endTagOpen = m_elements[iChild].endTagClose + 1;
    }

    // The end tag: '/', the element's name, then anything up to the first '>'.
    const int iEndOpen = FindChar(m_elements[iPos].endTagOpen, L'<');
    if (iEndOpen < 0) return ParseError(L"End tag of %s element not found", iPos);
    m_elements[iPos].endTagOpen = iEndOpen;

    const CString name = GetTagName(iPos);
    token.next = iEndOpen + 1;
    int nTokens = 0;
    for (;;)
    {
        if (!NextToken(token)) return ParseError(L"End tag not completed for element %s", iPos);
        ++nTokens;
        if (nTokens == 1)
        {
            if (!TokenIsChar(token, L'/')) return ParseError(L"Expecting end tag of element %s", iPos);
        }
        else if (nTokens == 2)
        {
            if (token.quoted || !token.Matches(m_strDocument, name))
                return ParseError(L"End tag does not correspond to %s", iPos);
        }
        else if (TokenIsChar(token, L'>'))
        {
            m_elements[iPos].endTagClose = token.begin;
            return iPos;
        }
    }
}

// Processing instructions, comments, CDATA sections and document type declarations.
bool CMarkup::SkipSpecialNode(int iOpen, int& iAfterNode) const
{
    const wchar_t* doc = m_strDocument.GetString();
    // The tests below look at two characters after the '<'.
    if (iOpen + 2 >= m_strDocument.GetLength()) return false;
    const wchar_t second = doc[iOpen + 1];
    const wchar_t third = doc[iOpen + 2];

    const wchar_t* terminator = NULL;
    if (second == L'?')
        terminator = L"?>";
    else if (second == L'!' && third == L'[')
        terminator = L"]]>";
    else if (second == L'!' && third == L'-')
        terminator = L"-->";
    if (terminator != NULL)
    {
        const int found = FindText(iOpen, terminator);
        if (found < 0) return false;
        // Gives the position just behind the terminator: for <!--x--> at 0 the "-->" is found at
        // 5, and 5 + 3 = 8.
        iAfterNode = found + static_cast<int>(wcslen(terminator));
        return true;
    }
    // NextToken skips white space but the tests above do not, so "< !" has a space as its second
    // character and is refused here.
    if (second != L'!') return false;

    // A declaration such as DOCTYPE: ends at the first '>' outside its bracketed subset.
    Token token = {0, 0, iOpen + 2, false};
    // Counts open brackets. In <!DOCTYPE a [<!ELEMENT a ANY>]> the first '>' is met at depth 1 and
    // passed over, the ']' brings the depth back to 0, and the last '>' ends the node.
    int nDepth = 0;
    while (NextToken(token))
    {
        if (token.quoted) continue;
        if (TokenIsChar(token, L'>') && nDepth == 0)
        {
            iAfterNode = token.begin + 1;
            return true;
        }
        const int tokenLength = token.end - token.begin + 1;
        if (tokenLength == 1 && doc[token.begin] == L'[')
            ++nDepth;
        else if (tokenLength == 1 && doc[token.begin] == L']')
            --nDepth;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Walking
// ---------------------------------------------------------------------------------------------

bool CMarkup::FindElement(const wchar_t* szName)
{
    // Goes on behind the current element, or starts at the parent's first child when there is
    // none. On a new document that is the child of record 0, the root.
    int iPos = m_iCurrent != 0 ? m_elements[m_iCurrent].nextSibling : m_elements[m_iParent].firstChild;
    const bool anyName = szName == NULL || szName[0] == L'\0';
    while (iPos != 0)
    {
        bool match = anyName;
        if (!match)
        {
            Token token = {0, 0, m_elements[iPos].startTagOpen + 1, false};
            match = NextToken(token) && !token.quoted && token.Matches(m_strDocument, szName);
        }
        if (match)
        {
            m_iCurrent = iPos;
            m_iParent = m_elements[iPos].parent;
            // The remembered child belonged to the element left behind and must not be used by
            // EnterElement on this one.
            m_iChild = 0;
            m_nCurrentKind = 1;
            return true;
        }
        iPos = m_elements[iPos].nextSibling;
    }
    // A failed search leaves the position as it was, so a search for another name starts again
    // behind the same element.
    return false;
}

bool CMarkup::EnterElement()
{
    // The kind is 1 while an element is current and 0 otherwise.
    if (m_iCurrent == 0 || m_nCurrentKind != 1) return false;
    m_iParent = m_iCurrent;
    // Normally 0, so the next FindElement takes the first child; straight after LeaveElement it is
    // the child last visited there. An element without children can be entered too and needs its
    // LeaveElement all the same.
    m_iCurrent = m_iChild;
    m_iChild = 0;
    m_nCurrentKind = m_iCurrent != 0 ? 1 : 0;
    return true;
}

// Makes the parent current again, so the next FindElement goes on with the parent's siblings. At
// the top level it returns false and changes nothing.
bool CMarkup::LeaveElement()
{
    if (m_iParent == 0) return false;
    m_iChild = m_iCurrent;
    m_iCurrent = m_iParent;
    m_iParent = m_elements[m_iCurrent].parent;
    m_nCurrentKind = m_iCurrent != 0 ? 1 : 0;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Attributes
// ---------------------------------------------------------------------------------------------

bool CMarkup::FindAttributeValue(const wchar_t* szAttrib, Token& value) const
{
    if (m_iCurrent == 0 || m_nCurrentKind != 1 || szAttrib == NULL) return false;
    Token token = {0, 0, m_elements[m_iCurrent].startTagOpen + 1, false};
    int nToken = 0;
    int nMarked = -1;
    // The name, the '=' and the value are told apart by counting tokens, so spaces around '=' do
    // not matter. In <size id = "3"> size is 0, id is 1, '=' is 2 and the value is 3, the marked
    // token plus 2.
    for (; NextToken(token); ++nToken)
    {
        if (nMarked >= 0 && nToken == nMarked + 2)
        {
            if (!token.quoted) return false; // unquoted values are not read
            value = token;
            return true;
        }
        // Values are passed over before names are compared, so in a="vb" vb="2" the first vb is
        // not taken for the attribute.
        if (token.quoted) continue;
        if (TokenIsChar(token, L'>') || TokenIsChar(token, L'/') || TokenIsChar(token, L'?')) return false;
        if (TokenIsChar(token, L'=')) continue;
        // Token 0 is the tag name, left out so that <value value="5"> finds the attribute.
        if (nToken > 0 && nMarked < 0 && token.Matches(m_strDocument, szAttrib)) nMarked = nToken;
    }
    return false;
}

CString CMarkup::GetAttribute(const wchar_t* szAttrib) const
{
    Token value = {0, 0, 0, false};
    // An attribute that is present but empty gives "" as well, so callers cannot tell it from a
    // missing one.
    if (!FindAttributeValue(szAttrib, value)) return CString();
    return DecodeText(value.begin, value.end);
}

// Single pass, so "&amp;lt;" gives "&lt;"; numeric references stay as they are.
CString CMarkup::DecodeText(int iBegin, int iEnd) const
{
    const wchar_t* doc = m_strDocument.GetString();
    CString text;
    if (iEnd < iBegin) return text;
    // Decoding can only shorten the text, as each entity becomes one character, so this one
    // allocation is enough.
    text.Preallocate(iEnd - iBegin + 1);
    int i = iBegin;
    while (i <= iEnd)
    {
        if (doc[i] == L'&')
        {
            bool decoded = false;
            for (const auto& entity : kEntities)
            {
                // The whole entity must lie within the value: for &lt; at 10 to 13, 10 + 3 <= 13
                // holds.
                if (i + entity.length <= iEnd && wcsncmp(doc + i + 1, entity.text, entity.length) == 0)
                {
                    text.AppendChar(entity.ch);
                    i += entity.length + 1;
                    decoded = true;
                    break;
                }
            }
            if (decoded) continue;
        }
        // An '&' that starts none of the known entities is copied like any other character.
        text.AppendChar(doc[i]);
        ++i;
    }
    return text;
}
