#pragma once

#include "platform/error.h"

namespace data {

// The failure of a database operation. number() is the engine's extended result code when the
// engine refused the operation, or one of the numbers below for failures the data layer finds
// itself (they keep the numbers users of the old desktop engine know from its messages).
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
        Replaced   // another file took the archive's name while the program had it open
    };

    // Numbers of the failures found by the data layer itself.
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

    DbError(Kind kind, int number, const QString& description, int sqliteCode = 0);

    Kind kind() const { return m_kind; }
    bool isDuplicateKey() const { return m_kind == Kind::DuplicateKey; }
    // The engine's extended result code, 0 when the failure was found by the data layer.
    int sqliteCode() const { return m_sqliteCode; }

private:
    Kind m_kind;
    int m_sqliteCode;
};

}  // namespace data
