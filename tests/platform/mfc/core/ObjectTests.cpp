// Run-time classes (IsKindOf, dynamic creation, lookup by name) and the exception classes.
#include "afx.h"

#include <gtest/gtest.h>

#include <thread>

#include "StringResources.h"
#include "support/WindowDriver.h"

namespace
{

// Has run-time type information but no creation support, as does Cat. Dog and Puppy add creation,
// so the tests can compare both kinds.
class Animal : public CObject
{
    DECLARE_DYNAMIC(Animal)
public:
    virtual ~Animal() {}
};
IMPLEMENT_DYNAMIC(Animal, CObject)

class Dog : public Animal
{
    DECLARE_DYNCREATE(Dog)
public:
    // The counter shows whether an object was really constructed and destroyed, and the value 3
    // shows that this constructor ran.
    Dog() : barks(3) { ++instances; }
    ~Dog() { --instances; }
    int barks;
    static int instances;
};
int Dog::instances = 0;
IMPLEMENT_DYNCREATE(Dog, Animal)

class Puppy : public Dog
{
    DECLARE_SERIAL(Puppy)
};
// The 2 is the schema number, which appears as m_wSchema in the run-time class.
IMPLEMENT_SERIAL(Puppy, Dog, 2)

class Cat : public Animal
{
    DECLARE_DYNAMIC(Cat)
};
IMPLEMENT_DYNAMIC(Cat, Animal)

TEST(RuntimeClass, IsKindOfFollowsTheBaseChain)
{
    Puppy puppy;
    struct
    {
        const CRuntimeClass* cls;
        bool expected;
    } cases[] = {
        {RUNTIME_CLASS(Puppy), true},   {RUNTIME_CLASS(Dog), true},  {RUNTIME_CLASS(Animal), true},
        {RUNTIME_CLASS(CObject), true}, {RUNTIME_CLASS(Cat), false}, {RUNTIME_CLASS(CException), false},
    };
    // IsKindOf returns a BOOL, so it is compared with FALSE to get a bool that matches `expected`.
    for (const auto& c : cases) EXPECT_EQ(c.expected, puppy.IsKindOf(c.cls) != FALSE) << c.cls->m_lpszClassName;
    EXPECT_STREQ("Puppy", puppy.GetRuntimeClass()->m_lpszClassName);
    EXPECT_EQ(RUNTIME_CLASS(Dog), RUNTIME_CLASS(Puppy)->m_pBaseClass);
    EXPECT_EQ(static_cast<int>(sizeof(Puppy)), RUNTIME_CLASS(Puppy)->m_nObjectSize);
    EXPECT_EQ(2u, RUNTIME_CLASS(Puppy)->m_wSchema);
    EXPECT_TRUE(puppy.IsSerializable());
    Dog dog;
    // Being creatable isn't enough to be serializable. Dog lacks the serial macros that Puppy has.
    EXPECT_FALSE(dog.IsSerializable());
    Cat cat;
    EXPECT_FALSE(cat.IsKindOf(RUNTIME_CLASS(Dog)));
    EXPECT_STREQ("Cat", cat.GetRuntimeClass()->m_lpszClassName);
    EXPECT_TRUE(RUNTIME_CLASS(Puppy)->IsDerivedFrom(RUNTIME_CLASS(Animal)));
    // Derivation is tested in one direction only: a base class isn't derived from its subclass.
    EXPECT_FALSE(RUNTIME_CLASS(Animal)->IsDerivedFrom(RUNTIME_CLASS(Dog)));
}

TEST(RuntimeClass, CreateObjectOnlyForDynCreateClasses)
{
    // The checks are relative to this count, so Dog objects alive elsewhere wouldn't disturb them.
    int before = Dog::instances;
    CObject* created = RUNTIME_CLASS(Dog)->CreateObject();
    ASSERT_NE(nullptr, created);
    EXPECT_EQ(before + 1, Dog::instances);
    EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(Dog)));
    EXPECT_EQ(3, static_cast<Dog*>(created)->barks);
    // Deleting through the base pointer reaches ~Dog because the CObject destructor is virtual.
    // The counter confirms it.
    delete created;
    EXPECT_EQ(before, Dog::instances);

    // Cat was declared without creation support, so the result is a null pointer and not an
    // exception.
    EXPECT_EQ(nullptr, RUNTIME_CLASS(Cat)->CreateObject());

    CObject* byName = CRuntimeClass::CreateObject("Puppy");
    ASSERT_NE(nullptr, byName);
    EXPECT_TRUE(byName->IsKindOf(RUNTIME_CLASS(Puppy)));
    delete byName;
    // Names are accepted as wide or narrow text, and an unknown name gives a null pointer in both
    // lookup and creation.
    EXPECT_EQ(RUNTIME_CLASS(Dog), CRuntimeClass::FromName(L"Dog"));
    EXPECT_EQ(RUNTIME_CLASS(CObject), CRuntimeClass::FromName("CObject"));
    EXPECT_EQ(nullptr, CRuntimeClass::FromName("NoSuchClass"));
    EXPECT_EQ(nullptr, CRuntimeClass::CreateObject(L"NoSuchClass"));
}

TEST(RuntimeClass, DownCasts)
{
    Puppy puppy;
    Cat cat;
    CObject* asObject = &puppy;
    EXPECT_EQ(&puppy, DYNAMIC_DOWNCAST(Dog, asObject));
    // A sibling class and a null pointer both give a null result, so a caller has one check to
    // make after the cast.
    EXPECT_EQ(nullptr, DYNAMIC_DOWNCAST(Dog, static_cast<CObject*>(&cat)));
    EXPECT_EQ(nullptr, DYNAMIC_DOWNCAST(Dog, static_cast<CObject*>(NULL)));
    EXPECT_EQ(&puppy, STATIC_DOWNCAST(Animal, asObject));
}

// Shows the exception's message box on another thread and reads it from here, as a user would.
testsupport::MessageBoxInfo ReportOnAnotherThread(CException* e, UINT nMessageID, int* result)
{
    // ReportError doesn't return until its box is closed, so it needs a thread of its own while
    // this one finds and answers the box. The lambda copies the pointers, not what they point to.
    std::thread reporter([=] { *result = e->ReportError(MB_OK, nMessageID); });
    testsupport::MessageBoxInfo box =
        testsupport::WaitForMessageBox(::GetCurrentProcessId(), testsupport::kHarnessTimeoutMs);
    if (box.window != NULL) testsupport::DismissMessageBox(box, IDOK);
    // Waiting here makes `*result` ready to read, and ensures that the thread no longer uses the
    // exception, which belongs to the caller.
    reporter.join();
    return box;
}

TEST(Exceptions, ReportErrorShowsTheMessage)
{
    int result = 0;
    CInvalidArgException invalid;
    testsupport::MessageBoxInfo box = ReportOnAnotherThread(&invalid, 0, &result);
    ASSERT_NE(nullptr, box.window);
    EXPECT_EQ(L"Encountered an improper argument.", box.text);
    EXPECT_EQ(IDOK, result);

    // Without a message of its own, the given string resource is shown.
    CUserException user;
    box = ReportOnAnotherThread(&user, IDS_CORE_TEST_HELLO, &result);
    ASSERT_NE(nullptr, box.window);
    EXPECT_EQ(L"Hello from the string table", box.text);
}

TEST(Exceptions, ThrownAsPointersWithRuntimeClasses)
{
    // The lambdas capture nothing, so they convert to plain function pointers and fit into a
    // table.
    struct
    {
        void (*thrower)();
        const CRuntimeClass* cls;
    } cases[] = {
        {[] { AfxThrowInvalidArgException(); }, RUNTIME_CLASS(CInvalidArgException)},
        {[] { AfxThrowMemoryException(); }, RUNTIME_CLASS(CMemoryException)},
        {[] { AfxThrowResourceException(); }, RUNTIME_CLASS(CResourceException)},
        {[] { AfxThrowUserException(); }, RUNTIME_CLASS(CUserException)},
        {[] { AfxThrowNotSupportedException(); }, RUNTIME_CLASS(CNotSupportedException)},
        {[] { AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, L"x.bin"); },
         RUNTIME_CLASS(CFileException)},
    };
    for (const auto& c : cases)
    {
        // Without this flag a thrower that returned normally would go unnoticed, since the other
        // checks are inside the handler.
        bool caught = false;
        try
        {
            c.thrower();
        }
        catch (CException* e)
        {
            caught = true;
            EXPECT_TRUE(e->IsKindOf(c.cls)) << c.cls->m_lpszClassName;
            EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CException)));
            e->Delete();
        }
        EXPECT_TRUE(caught) << c.cls->m_lpszClassName;
    }
}

TEST(Exceptions, MemoryExceptionIsStaticAndSurvivesDelete)
{
    CMemoryException* first = NULL;
    CMemoryException* second = NULL;
    try
    {
        AfxThrowMemoryException();
    }
    catch (CMemoryException* e)
    {
        first = e;
        // The object has auto-delete switched off, so Delete leaves it in place. That is why
        // `first` may still be compared and read after both handlers have finished.
        e->Delete();
    }
    try
    {
        AfxThrowMemoryException();
    }
    catch (CMemoryException* e)
    {
        second = e;
        e->Delete();
    }
    EXPECT_EQ(first, second);
    EXPECT_FALSE(first->m_bAutoDelete);
}

TEST(Exceptions, ErrorMessages)
{
    TCHAR text[256];
    // Starts at a value other than 0, so the check below proves that the call stored a help
    // context.
    UINT help = 99;
    CInvalidArgException invalid;
    EXPECT_TRUE(invalid.GetErrorMessage(text, 256, &help));
    EXPECT_STREQ(L"Encountered an improper argument.", text);
    EXPECT_EQ(0u, help);
    CUserException user;
    // With no message available the call returns FALSE and also clears the buffer, which still
    // held the previous text.
    EXPECT_FALSE(user.GetErrorMessage(text, 256));
    EXPECT_STREQ(L"", text);
    CResourceException withText(TRUE, IDS_CORE_TEST_HELLO);
    EXPECT_TRUE(withText.GetErrorMessage(text, 256));
    EXPECT_STREQ(L"Hello from the string table", text);
    // When the string resource can't be loaded, the exception falls back to the standard text of
    // its class.
    CResourceException missingText(TRUE, IDS_CORE_TEST_MISSING);
    EXPECT_TRUE(missingText.GetErrorMessage(text, 256));
    EXPECT_STREQ(L"A required resource was unavailable.", text);

    CFileException notFound(CFileException::fileNotFound, ERROR_FILE_NOT_FOUND, L"C:\\missing.txt");
    EXPECT_TRUE(notFound.GetErrorMessage(text, 256));
    EXPECT_STREQ(L"C:\\missing.txt was not found.", text);
    TCHAR small[8];
    // Eight characters leave room for 7 and the terminator, so the message is cut to "C:\miss". A
    // shortened message still counts as success.
    EXPECT_TRUE(notFound.GetErrorMessage(small, 8));
    EXPECT_STREQ(L"C:\\miss", small);
}

TEST(Exceptions, OsErrorsMapToCauses)
{
    struct
    {
        LONG error;
        int cause;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
        {ERROR_PATH_NOT_FOUND, CFileException::badPath},
        {ERROR_ACCESS_DENIED, CFileException::accessDenied},
        {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
        {ERROR_DISK_FULL, CFileException::diskFull},
        {ERROR_HANDLE_EOF, CFileException::endOfFile},
        {ERROR_INVALID_HANDLE, CFileException::invalidFile},
        {ERROR_NEGATIVE_SEEK, CFileException::badSeek},
        {ERROR_LOCK_VIOLATION, CFileException::lockViolation},
        {12345, CFileException::genericException},
    };
    // The last table entry isn't one of the mapped codes, so it must end up as the generic cause.
    for (const auto& c : cases) EXPECT_EQ(c.cause, CFileException::OsErrorToException(c.error)) << c.error;
    try
    {
        CFileException::ThrowOsError(ERROR_ACCESS_DENIED, L"f.txt");
        // Reached only if ThrowOsError returns, which would otherwise let the test pass without
        // checking anything.
        ADD_FAILURE();
    }
    catch (CFileException* e)
    {
        EXPECT_EQ(CFileException::accessDenied, e->m_cause);
        EXPECT_EQ(ERROR_ACCESS_DENIED, e->m_lOsError);
        EXPECT_STREQ(L"f.txt", e->m_strFileName);
        e->Delete();
    }
}

} // namespace
