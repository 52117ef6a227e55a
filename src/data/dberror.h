#pragma once

#include "platform/error.h"

namespace data {

// The failure of a database operation: its kind, a number and an Italian description that says
// what happened and what to do. The numbers are the program's own (they keep the numbers users of
// the old desktop engine know from its messages), whoever found the failure; what the engine
// itself said goes to the log only.
class DbError : public platform::Error {
public:
    enum class Kind {
        Other,
        DuplicateKey,
        NotFound,
        Locked,
        NotADatabase,
        NewerVersion,
        BadPassword,
        Syntax,
        ReadOnly,  // the file or its folder refuses writes
        Damaged,   // the file's pages or its tables are not what the program wrote
        InUse,     // another copy of the program holds the archive
        Replaced,  // another file took the archive's name while the program had it open
        DiskFull,  // the disk that holds the file has no room left
        Vanished,  // the file is no longer there (moved, deleted, its disk unplugged)
        DiskError  // the disk failed to read or write
    };

    static constexpr int UpdateWithoutEdit = 3020;   // setValue/update outside editing or adding
    static constexpr int NoCurrentRecord = 3021;     // at BOF/EOF or in an empty set
    static constexpr int FileNotFound = 3024;        // the database file does not exist
    static constexpr int ReadOnly = 3027;            // writing through a read-only record set
    static constexpr int BadPasswordNumber = 3031;   // the connect string's password does not match
    static constexpr int SyntaxNumber = 3075;        // the statement text cannot be translated
    static constexpr int RecordDeleted = 3167;       // the current record no longer exists
    static constexpr int UnknownColumn = 3265;       // a column name the record set does not have
    static constexpr int NotADatabaseNumber = 3343;  // not a database of this program
    static constexpr int ConversionError = 3421;     // a value that does not fit the column's type
    static constexpr int NewerVersionNumber = 3447;  // written by a newer version of the program
    static constexpr int ConnectionClosed = 3420;    // the connection has been closed
    static constexpr int ReadOnlyDatabase = 3051;    // the file or its folder refuses writes
    static constexpr int DamagedNumber = 3049;       // the file is damaged or misses tables or columns
    static constexpr int InUseNumber = 3045;         // the archive is in use by another copy
    static constexpr int DuplicateKeyNumber = 3022;  // a key the table holds already
    static constexpr int FileExists = 3046;          // a file the operation must create is already there
    static constexpr int ReplacedNumber = 3197;      // the archive was replaced by another file
    static constexpr int DiskFullNumber = 3026;      // no room left on the disk
    static constexpr int DiskErrorNumber = 3043;     // the disk failed to read or write
    static constexpr int VanishedNumber = 3044;      // the file is no longer where it was
    static constexpr int LockedNumber = 3260;        // another operation holds the file for a moment
    static constexpr int NullValue = 3314;           // a column that must have a value got none
    static constexpr int ValidationRule = 3317;      // a value the table's rules refuse
    static constexpr int TooLarge = 3163;            // a value too large to be stored
    static constexpr int EngineFailure = 3000;       // any other refusal of the engine

    DbError(Kind kind, int number, const QString& description);

    Kind kind() const { return m_kind; }
    bool isDuplicateKey() const { return m_kind == Kind::DuplicateKey; }
    // A failure of the archive as a whole (its disk, its file, its access) rather than of the
    // value or the record at hand: every further attempt of the same operation meets it too.
    bool concernsTheArchive() const;

private:
    Kind m_kind;
};

}  // namespace data
