// Collections: growth and shifting of arrays, list iteration and removal by POSITION, map
// lookups and hashing, the typed-pointer wrappers, and CInvalidArgException on bad indices.
#include "afxtempl.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{

// Runs `action` and reports whether it threw CInvalidArgException (freed here).
bool ThrowsInvalidArg(const std::function<void()>& action)
{
    // Only CInvalidArgException is turned into a result. An exception of another type passes
    // through to the test framework and fails the test, so a false result means that the action
    // ran to its end.
    try
    {
        action();
    }
    catch (CInvalidArgException* e)
    {
        // MFC throws exceptions as pointers and leaves the catcher to dispose of them. Delete is
        // used rather than the delete operator because it respects the exception's own auto-delete
        // flag.
        e->Delete();
        return true;
    }
    return false;
}

// Copies the elements into a vector, so that one comparison checks size, order and values
// together.
template <class ARRAY> std::vector<int> Contents(const ARRAY& a)
{
    std::vector<int> v;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) v.push_back(static_cast<int>(a[i]));
    return v;
}

TEST(CArrayTest, AddInsertRemoveAndGrow)
{
    CArray<int, int> a;
    EXPECT_TRUE(a.IsEmpty());
    // Add returns the index of the new element, so the i-th call must return i.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(i, a.Add(i * 10));
    EXPECT_EQ(5, a.GetSize());
    EXPECT_EQ(4, a.GetUpperBound());
    // Two copies of 7 go in at index 1, and the old tail moves up by two: 10 goes from index 1 to
    // index 3.
    a.InsertAt(1, 7, 2);
    EXPECT_EQ((std::vector<int>{0, 7, 7, 10, 20, 30, 40}), Contents(a));
    // The second argument is a count, not an end index. Indices 2, 3 and 4 (7, 10 and 20) go, and
    // 30 drops from index 5 to index 2.
    a.RemoveAt(2, 3);
    EXPECT_EQ((std::vector<int>{0, 7, 30, 40}), Contents(a));
    a.InsertAt(6, 99); // past the end: grows with default (zero) elements
    EXPECT_EQ((std::vector<int>{0, 7, 30, 40, 0, 0, 99}), Contents(a));
    // The array holds 7 elements here. Writing index 8 extends it to 9, with the skipped index 7
    // filled in.
    a.SetAtGrow(8, 5);
    EXPECT_EQ(9, a.GetCount());
    EXPECT_EQ(5, a[8]);
    a.SetSize(2);
    EXPECT_EQ((std::vector<int>{0, 7}), Contents(a));
    // Slots 2 and 3 held 30 and 40 before the array shrank to 2. Growing again must produce fresh
    // zeros, not those old values.
    a.SetSize(4);
    EXPECT_EQ((std::vector<int>{0, 7, 0, 0}), Contents(a));
    a.ElementAt(3) = 12;
    a.SetAt(2, 11);
    EXPECT_EQ((std::vector<int>{0, 7, 11, 12}), Contents(a));
    EXPECT_EQ(a.GetData()[3], 12);
    a.RemoveAll();
    EXPECT_EQ(0, a.GetSize());
}

TEST(CArrayTest, OutOfRangeThrowsInvalidArg)
{
    CArray<int, int> a;
    a.Add(1);
    // The const reference makes the later call pick the const overload of GetAt, so both overloads
    // have their range check exercised.
    const CArray<int, int>& ca = a;
    EXPECT_TRUE(ThrowsInvalidArg([&] { a.GetAt(1); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { a.GetAt(-1); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { a.ElementAt(1); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { ca.GetAt(5); }));
    // Plain indexing never extends the array, even as the target of an assignment. Only the
    // growing calls such as SetAtGrow do that.
    EXPECT_TRUE(ThrowsInvalidArg([&] { a[2] = 0; }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { a.SetAt(1, 0); }));
    // Index 0 is valid, but a count of 2 runs past the single element, so the range is checked as
    // a whole.
    EXPECT_TRUE(ThrowsInvalidArg([&] { a.RemoveAt(0, 2); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { a.InsertAt(-1, 0); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { a.SetSize(-1); }));
    // A valid index must not throw, which shows that the helper can tell the cases apart. The size
    // check after it shows that the rejected calls left the array as it was.
    EXPECT_FALSE(ThrowsInvalidArg([&] { a.GetAt(0); }));
    EXPECT_EQ(1, a.GetSize());
}

TEST(CArrayTest, StringsSurviveGrowthAndSelfReference)
{
    CArray<CString, const CString&> a;
    // The growth step of 2 makes the 100 additions below reallocate the storage again and again,
    // so every string gets moved many times.
    a.SetSize(0, 2);
    for (int i = 0; i < 100; ++i)
    {
        CString s;
        s.Format(L"item %d with enough text to leave the small buffer", i);
        a.Add(s);
    }
    // Add receives a reference into the array's own buffer. If growth released that buffer before
    // the new element was copied, the reference would dangle. The copies land at 100 to 129, so
    // a[129] must equal a[29].
    for (int i = 0; i < 30; ++i) a.Add(a[i]); // the source lives in the array being grown
    EXPECT_EQ(130, a.GetSize());
    EXPECT_STREQ(L"item 99 with enough text to leave the small buffer", a[99]);
    EXPECT_STREQ(a[29], a[129]);
    // The argument refers to an element that itself moves from index 50 to 51 during the
    // insertion. The inserted text must be the one it had before the shift.
    a.InsertAt(0, a[50]);
    EXPECT_STREQ(L"item 50 with enough text to leave the small buffer", a[0]);
    CArray<CString, const CString&> b;
    b.Copy(a);
    EXPECT_EQ(131, b.GetSize());
    // Append returns the index of the first appended element, which is the old size of 131, and
    // not the new size.
    EXPECT_EQ(131, b.Append(a));
    EXPECT_EQ(262, b.GetSize());
    // The whole of `a` goes in after b[0], so b[1] is a[0] and the size becomes 262 + 131 = 393.
    b.InsertAt(1, &a);
    EXPECT_EQ(393, b.GetSize());
    EXPECT_STREQ(a[0], b[1]);
    b.FreeExtra();
    // Trimming the spare capacity must keep the contents. The last 131 elements, 262 to 392, are
    // the appended copy of `a`, so b[392] matches a[130].
    EXPECT_STREQ(a[130], b[392]);
}

TEST(CClassicArrays, TypedArraysAndRuntimeClasses)
{
    CStringArray strings;
    strings.Add(L"one");
    strings.Add(CString(L"two"));
    // With two strings stored, setting index 3 leaves a gap at index 2, which must read as an
    // empty string.
    strings.SetAtGrow(3, L"four");
    EXPECT_EQ(4, strings.GetSize());
    EXPECT_STREQ(L"", strings[2]);
    EXPECT_STREQ(L"four", strings.GetAt(3));
    EXPECT_TRUE(strings.IsKindOf(RUNTIME_CLASS(CStringArray)));
    EXPECT_TRUE(strings.IsKindOf(RUNTIME_CLASS(CObject)));
    // CStringArray and CPtrArray both derive from CObject but not from each other, so a sibling
    // class must not match.
    EXPECT_FALSE(strings.IsKindOf(RUNTIME_CLASS(CPtrArray)));

    CDWordArray dwords;
    dwords.Add(0xFFFFFFFF);
    CUIntArray uints;
    uints.Add(7);
    CByteArray bytes;
    bytes.Add(0xAB);
    CWordArray words;
    words.Add(0xBEEF);
    EXPECT_EQ(0xFFFFFFFFu, dwords[0]);
    EXPECT_EQ(7u, uints[0]);
    EXPECT_EQ(0xAB, bytes[0]);
    EXPECT_EQ(0xBEEF, words[0]);
    EXPECT_TRUE(ThrowsInvalidArg([&] { bytes.GetAt(1); }));

    int x = 1, y = 2;
    CPtrArray ptrs;
    ptrs.Add(&x);
    ptrs.Add(&y);
    EXPECT_EQ(&y, ptrs[1]);
    EXPECT_STREQ("CPtrArray", ptrs.GetRuntimeClass()->m_lpszClassName);
}

// An element type that fits the CObject-based containers. The value of `sides` tells the instances
// apart once a pointer comes back out.
class Shape : public CObject
{
    DECLARE_DYNAMIC(Shape)
public:
    explicit Shape(int n = 0) : sides(n) {}
    int sides;
};
IMPLEMENT_DYNAMIC(Shape, CObject)

TEST(CTypedPtrCollections, GiveTheElementTypeBack)
{
    Shape triangle(3), square(4);
    // The base array stores CObject pointers, and the wrapper casts them back, which is why
    // `sides` can be reached without a cast. The shapes are locals that must outlive the
    // containers, as only their addresses are stored.
    CTypedPtrArray<CObArray, Shape*> shapes;
    shapes.Add(&triangle);
    shapes.Add(&square);
    EXPECT_EQ(4, shapes[1]->sides);
    EXPECT_EQ(3, shapes.GetAt(0)->sides);
    // ElementAt gives a reference to the stored pointer, so the assignment replaces slot 0 and
    // leaves the triangle object untouched.
    shapes.ElementAt(0) = &square;
    EXPECT_EQ(&square, shapes[0]);
    EXPECT_TRUE(ThrowsInvalidArg([&] { shapes.GetAt(2); }));

    // The 10 is the allocation block size, not an initial length. Two additions and one removal
    // leave a count of 1.
    CTypedPtrList<CObList, Shape*> list(10);
    list.AddTail(&triangle);
    list.AddHead(&square);
    EXPECT_EQ(4, list.GetHead()->sides);
    EXPECT_EQ(3, list.RemoveTail()->sides);
    EXPECT_EQ(1, list.GetCount());

    CTypedPtrList<CPtrList, int*> ints;
    int a = 5;
    ints.AddTail(&a);
    POSITION pos = ints.GetHeadPosition();
    // GetNext returns the element at `pos` and then advances `pos`. After the last element it
    // becomes NULL, which is what ends the iteration loops.
    EXPECT_EQ(5, *ints.GetNext(pos));
    EXPECT_EQ(nullptr, pos);

    CTypedPtrMap<CMapStringToPtr, CString, Shape*> byName;
    byName.SetAt(L"tri", &triangle);
    byName[L"sq"] = &square;
    Shape* found = NULL;
    EXPECT_TRUE(byName.Lookup(L"tri", found));
    EXPECT_EQ(&triangle, found);
    EXPECT_TRUE(byName.RemoveKey(L"tri"));
    EXPECT_FALSE(byName.Lookup(L"tri", found));
    // Only "sq" is left at this point, so the result doesn't depend on the order in which the map
    // visits its entries.
    POSITION mp = byName.GetStartPosition();
    CString key;
    Shape* value = NULL;
    byName.GetNextAssoc(mp, key, value);
    EXPECT_STREQ(L"sq", key);
    EXPECT_EQ(&square, value);
    EXPECT_EQ(nullptr, mp);
}

TEST(CListTest, IterateInsertAndRemoveByPosition)
{
    CList<int, int> list;
    for (int i = 1; i <= 5; ++i) list.AddTail(i);
    list.AddHead(0);
    std::vector<int> forward, backward;
    // The loop header has no step because GetNext takes the position by reference and moves it.
    for (POSITION pos = list.GetHeadPosition(); pos != NULL;) forward.push_back(list.GetNext(pos));
    for (POSITION pos = list.GetTailPosition(); pos != NULL;) backward.push_back(list.GetPrev(pos));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), forward);
    EXPECT_EQ((std::vector<int>{5, 4, 3, 2, 1, 0}), backward);

    // Remove the even values while walking, the usual MFC idiom.
    for (POSITION pos = list.GetHeadPosition(); pos != NULL;)
    {
        // The position is saved because GetNext moves `pos` on before RemoveAt frees the node.
        // Removing at `pos` would drop the wrong element, and advancing after the removal would
        // read a freed node. 0, 2 and 4 go; 1, 3 and 5 stay.
        POSITION current = pos;
        if (list.GetNext(pos) % 2 == 0) list.RemoveAt(current);
    }
    EXPECT_EQ(3, list.GetCount());
    EXPECT_EQ(1, list.GetHead());
    EXPECT_EQ(5, list.GetTail());

    POSITION three = list.Find(3);
    ASSERT_NE(nullptr, three);
    // A position stays valid while other nodes are inserted around it, so `three` can be used
    // twice here and again in the Find call further down.
    list.InsertBefore(three, 2);
    list.InsertAfter(three, 4);
    list.SetAt(list.FindIndex(0), 10);
    std::vector<int> now;
    for (POSITION pos = list.GetHeadPosition(); pos != NULL;) now.push_back(list.GetNext(pos));
    EXPECT_EQ((std::vector<int>{10, 2, 3, 4, 5}), now);
    // Five elements have the indices 0 to 4. An index past the end gives NULL here and doesn't
    // throw.
    EXPECT_EQ(nullptr, list.FindIndex(5));
    // The search starts after the given position, so the 3 stored at `three` itself isn't found
    // again.
    EXPECT_EQ(nullptr, list.Find(3, three));
    EXPECT_EQ(10, list.RemoveHead());
    EXPECT_EQ(5, list.RemoveTail());
    EXPECT_EQ(3, list.GetCount());
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(nullptr, list.GetHeadPosition());
}

TEST(CListTest, FindWithDefaultArgumentType)
{
    CList<CString> names; // the argument type defaults to const CString&
    names.AddTail(CString(L"alpha"));
    names.AddTail(CString(L"beta"));
    POSITION pos = names.Find(CString(L"beta"));
    ASSERT_NE(nullptr, pos);
    EXPECT_STREQ(L"beta", names.GetAt(pos));
    EXPECT_EQ(nullptr, names.Find(CString(L"gamma")));
    CList<double> numbers;
    numbers.AddTail(1.5);
    // 1.5 has an exact binary representation, so comparing for equality is reliable here.
    EXPECT_NE(nullptr, numbers.Find(1.5));
}

TEST(CListTest, EmptyAndNullPositionsThrow)
{
    CList<int, int> list;
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.GetHead(); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.RemoveTail(); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.GetAt(NULL); }));
    // GetNext needs a variable that it can modify, so a literal NULL can't be passed to it
    // directly.
    POSITION none = NULL;
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.GetNext(none); }));
    // A null position inserts at the ends.
    list.InsertAfter(NULL, 2);
    // The value goes in front of the 2 already stored, so the order is 1, 2.
    list.InsertBefore(NULL, 1);
    EXPECT_EQ(1, list.GetHead());
    EXPECT_EQ(2, list.GetTail());
}

TEST(CStringListTest, BlockSizeAndManyNodes)
{
    // Nodes are allocated in blocks. Size 1 gives each node its own block, while 64 needs four
    // blocks for 200 nodes, so the same steps cover different reuse patterns.
    for (INT_PTR blockSize : {1, 3, 10, 64})
    {
        CStringList list(blockSize);
        for (int i = 0; i < 200; ++i)
        {
            CString s;
            s.Format(L"line %d", i);
            list.AddTail(s);
        }
        EXPECT_EQ(200, list.GetCount());
        POSITION pos = list.Find(L"line 150");
        ASSERT_NE(nullptr, pos) << blockSize;
        list.RemoveAt(pos);
        EXPECT_EQ(nullptr, list.Find(L"line 150"));
        while (list.GetCount() > 1) list.RemoveHead();
        // The newest line is the one that remains, because the loop above takes nodes from the
        // head only.
        EXPECT_STREQ(L"line 199", list.GetHead());
        list.RemoveHead();
        // Emptied lists start over cleanly.
        list.AddTail(L"again");
        EXPECT_STREQ(L"again", list.GetTail());
    }
    CStringList a, b;
    a.AddTail(L"x");
    b.AddTail(L"y");
    b.AddTail(L"z");
    // A whole list is inserted in its own order: y stays before z, as it would not if its items
    // were added to the head one at a time.
    a.AddHead(&b);
    a.AddTail(&b);
    std::vector<std::wstring> items;
    for (POSITION pos = a.GetHeadPosition(); pos != NULL;) items.push_back(a.GetNext(pos).GetString());
    EXPECT_EQ((std::vector<std::wstring>{L"y", L"z", L"x", L"y", L"z"}), items);
    EXPECT_TRUE(a.IsKindOf(RUNTIME_CLASS(CStringList)));
}

// Creation by name calls the default constructor, so the class provides one and passes a block
// size of 10 to its base.
class DerivedObList : public CObList
{
    DECLARE_DYNCREATE(DerivedObList)
public:
    DerivedObList() : CObList(10) {}
};
IMPLEMENT_DYNCREATE(DerivedObList, CObList)

TEST(CObListTest, DerivedListIsCreatableByName)
{
    CObject* created = CRuntimeClass::CreateObject(L"DerivedObList");
    ASSERT_NE(nullptr, created);
    EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(CObList)));
    EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(DerivedObList)));
    // The list stores a pointer to itself. Lists of this kind don't delete their elements, so the
    // delete below destroys the object just once.
    static_cast<CObList*>(created)->AddTail(created);
    EXPECT_EQ(1, static_cast<CObList*>(created)->GetCount());
    delete created;
}

TEST(CMapTest, LookupSetRemoveAndIterate)
{
    CMap<int, int, CString, LPCTSTR> map;
    // Fifty keys in 7 buckets must collide, so the lookups below have to search within a bucket
    // and not just find it.
    map.InitHashTable(7);
    EXPECT_EQ(7u, map.GetHashTableSize());
    for (int i = 0; i < 50; ++i)
    {
        CString s;
        s.Format(L"v%d", i);
        map.SetAt(i, s);
    }
    EXPECT_EQ(50, map.GetCount());
    CString value;
    EXPECT_TRUE(map.Lookup(42, value));
    EXPECT_STREQ(L"v42", value);
    EXPECT_FALSE(map.Lookup(50, value));
    // Assigning to an existing key replaces its value, and the count stays at 50.
    map[42] = L"changed";
    EXPECT_TRUE(map.Lookup(42, value));
    EXPECT_STREQ(L"changed", value);
    EXPECT_EQ(50, map.GetCount());
    EXPECT_TRUE(map[77].IsEmpty()); // operator[] inserts a default value
    EXPECT_EQ(51, map.GetCount());
    EXPECT_TRUE(map.RemoveKey(77));
    // The second removal finds nothing and says so without throwing. The count is back at 50 for
    // the iteration checks.
    EXPECT_FALSE(map.RemoveKey(77));
    ASSERT_NE(nullptr, map.PLookup(3));
    EXPECT_STREQ(L"v3", map.PLookup(3)->value);

    // Hash order is unspecified, so the keys are collected in a set. Its size of 50 proves that no
    // key was skipped, while the pair count further down would reveal one visited twice.
    std::set<int> keys;
    POSITION pos = map.GetStartPosition();
    while (pos != NULL)
    {
        int key;
        map.GetNextAssoc(pos, key, value);
        keys.insert(key);
    }
    EXPECT_EQ(50u, keys.size());
    int pairs = 0;
    for (auto* p = map.PGetFirstAssoc(); p != NULL; p = map.PGetNextAssoc(p)) ++pairs;
    EXPECT_EQ(50, pairs);

    map.RemoveAll();
    EXPECT_EQ(nullptr, map.GetStartPosition());
    EXPECT_FALSE(map.Lookup(1, value));
    map.InitHashTable(101); // allowed again once empty
    map[1] = L"one";
    EXPECT_EQ(1, map.GetCount());
    // The map now holds an entry, and resizing the table under live entries is refused with an
    // exception.
    EXPECT_TRUE(ThrowsInvalidArg([&] { map.InitHashTable(13); }));
}

TEST(CMapTest, StringKeysHashByContent)
{
    // The four maps differ in how the key is passed: by const reference, reference, value or raw
    // narrow pointer. Each must hash the characters, since hashing an address would miss an equal
    // string stored elsewhere.
    CMap<CString, const CString&, int, int> byConstRef;
    CMap<CString, CString&, int, int> byRef;
    CMap<CString, CString, int, int> byValue;
    CMap<CStringA, LPCSTR, int, int> narrow;
    for (int i = 0; i < 40; ++i)
    {
        CString key;
        key.Format(L"key%d", i);
        byConstRef[key] = i;
        byRef[key] = i;
        byValue[key] = i;
        narrow[CStringA(key)] = i;
    }
    CString probe(L"key17"); // a different object with the same text
    int value = -1;
    EXPECT_TRUE(byConstRef.Lookup(probe, value));
    EXPECT_EQ(17, value);
    EXPECT_TRUE(byRef.Lookup(probe, value));
    EXPECT_TRUE(byValue.Lookup(probe, value));
    EXPECT_TRUE(narrow.Lookup("key17", value));
    EXPECT_EQ(17, value);
    // A raw pointer and a CString with the same text must hash alike, whichever argument type is
    // chosen.
    EXPECT_EQ(HashKey<LPCWSTR>(L"key17"), HashKey<const CString&>(probe));
}

TEST(CMapTest, ClassicMaps)
{
    CMapStringToString names;
    names[L"Key"] = L"Value";
    names.SetAt(L"Other", L"x");
    CString v;
    EXPECT_TRUE(names.Lookup(L"Key", v));
    EXPECT_STREQ(L"Value", v);
    EXPECT_FALSE(names.Lookup(L"key", v)); // keys are case-sensitive
    LPCTSTR stored = NULL;
    // LookupKey returns a pointer to the map's own copy of the key, so it is usable only while
    // that entry stays in the map.
    EXPECT_TRUE(names.LookupKey(L"Other", stored));
    EXPECT_STREQ(L"Other", stored);

    CMapStringToPtr ptrs;
    int a = 1;
    ptrs.SetAt(L"a", &a);
    void* p = NULL;
    EXPECT_TRUE(ptrs.Lookup(L"a", p));
    EXPECT_EQ(&a, p);

    CMapPtrToPtr pp;
    pp[&a] = &v;
    EXPECT_TRUE(pp.Lookup(&a, p));
    EXPECT_EQ(&v, p);
    // &v is stored as a value, not as a key, and a lookup searches keys only.
    EXPECT_FALSE(pp.Lookup(&v, p));

    CMapWordToPtr wp;
    // The numbers are stored as pointers and never dereferenced. Adding 1 keeps the value for key
    // 0 from being null, so key 999 holds 1000.
    for (WORD w = 0; w < 1000; ++w) wp[w] = reinterpret_cast<void*>(static_cast<INT_PTR>(w) + 1);
    EXPECT_EQ(1000, wp.GetCount());
    EXPECT_TRUE(wp.Lookup(999, p));
    EXPECT_EQ(reinterpret_cast<void*>(1000), p);
    EXPECT_TRUE(wp.IsKindOf(RUNTIME_CLASS(CMapWordToPtr)));
}

} // namespace
