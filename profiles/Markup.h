// Markup.h - CMarkup, the small read-only XML reader of the profile loaders.
// The whole document is parsed once into element records that index into the text; the caller
// then walks the tree forward (FindElement, EnterElement, LeaveElement) and reads attributes.
// No writer, no character data, no document type; only the five predefined entities are decoded.
#pragma once

#include <afx.h>
#include <afxtempl.h>

class CMarkup
{
public:
    CMarkup();
    virtual ~CMarkup();

    // Deepest element nesting accepted; deeper documents are refused with a parse error, so a
    // hostile file cannot exhaust the stack.
    enum
    {
        MAX_NESTING = 256
    };

    // One parsed element; every position is an index into the document text.
    struct ElemPos
    {
        int startTagOpen;  // '<' of the start tag
        int startTagClose; // '>' ending the start tag
        int endTagOpen;    // '<' of the end tag ('/' of an empty element); scan position while parsing
        int endTagClose;   // '>' ending the end tag (startTagClose for an empty element)
        int parent;        // 0 for the root
        int firstChild;    // 0 if none
        int nextSibling;   // 0 if none
    };

    // A scanning cursor over the document.
    struct Token
    {
        int begin;   // first character of the token text
        int end;     // last character (inclusive)
        int next;    // where the next scan starts
        bool quoted; // the token was a quoted string (begin/end exclude the quotes)

        // Whether the token, read in `doc`, is the whole of `szName`: the name may go on only
        // with a character that ends a name (' ', '=', '/', '[').
        bool Matches(const wchar_t* doc, const wchar_t* szName) const;
    };

    // Parses a whole document (NULL is an empty one); true when an element tree was parsed.
    bool SetDocument(const wchar_t* szDoc);
    // Finds the next sibling with that start-tag name (NULL or "" takes the next sibling).
    bool FindElement(const wchar_t* szName = NULL);
    bool EnterElement();
    bool LeaveElement();
    // The decoded value of an attribute of the current element; "" when absent.
    CString GetAttribute(const wchar_t* szAttrib) const;

    // Text of the last parse error; a later successful parse does not clear it.
    const CString& GetError() const { return m_strLastError; }

protected:
    int ParseElement(int iParent, int nDepth);
    bool NextToken(Token& token) const;
    bool TokenIsChar(const Token& token, wchar_t ch) const;
    bool SkipSpecialNode(int iOpen, int& iAfterNode) const;
    bool FindAttributeValue(const wchar_t* szAttrib, Token& value) const;
    CString DecodeText(int iBegin, int iEnd) const;
    CString GetTagName(int iPos) const;
    int FindChar(int iFrom, wchar_t ch) const;
    int FindText(int iFrom, const wchar_t* szText) const;
    int NewRecord();
    int ParseError(const wchar_t* szFormat, int iPos);

    CString m_strDocument;
    CString m_strLastError;
    CArray<ElemPos, const ElemPos&> m_elements;
    int m_iParent;
    int m_iCurrent;
    int m_iChild;
    int m_iFree;
    int m_nCurrentKind;

private:
    CMarkup(const CMarkup&) = delete;
    CMarkup& operator=(const CMarkup&) = delete;
};
