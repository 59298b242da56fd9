// How both engines' translators read an Oracle text before each writes its own statements: names, the
// outer-join marker, the statements of a block and a procedure call.
#include "platform/oracle_sql/dialect.h"

#include <gtest/gtest.h>

#include <functional>

namespace est03::oracle_sql {
namespace {

// Checks how the Oracle text is read before any translation: tokens, name folding, table context,
// refusal of the (+) marker, splitting and classifying a block's statements, and reading a
// procedure call. The helpers turn results into comparable strings. texts rejoins each statement's
// tokens with joinTokens. errorOf runs a call and returns its EngineError message, or "no error".
// The tests run from single tokens up to whole blocks.
std::vector<std::string> texts(const std::vector<Tokens>& statements) {
    std::vector<std::string> out;
    for (const Tokens& s : statements)
        out.push_back(joinTokens(s));
    return out;
}

// Only EngineError is caught, so any other exception ends the test. A call that returns normally
// yields "no error", and a missing refusal then shows up as a mismatch.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EngineError& e) {
        return e.what();
    }
    return "no error";
}

// Index 1 is the dot, so the quoted name sits at 2 and Pkg_X at 3. Unquoted names fold to upper
// case, while a quoted name keeps its case.
TEST(OracleDialect, NamesReadAsOracleResolvesThem) {
    const Tokens t = tokenize(R"(karvo."Misto" Pkg_X 'text' :bind)");
    EXPECT_EQ(nameText(t[0]), "KARVO");
    EXPECT_EQ(nameText(t[2]), "Misto");
    EXPECT_EQ(nameText(t[3]), "PKG_X");
    EXPECT_TRUE(isNameToken(t[2]));
    EXPECT_FALSE(isNameToken(t[4]));
    EXPECT_FALSE(isNameToken(t[5]));
    // isAnyWord matches case-insensitively, as the lower-case candidate pkg_x shows, but only for
    // unquoted tokens.
    EXPECT_TRUE(isAnyWord(t[3], {"FOO", "pkg_x"}));
    EXPECT_FALSE(isAnyWord(t[2], {"MISTO"})) << "a quoted name is not a word";
}

// tableContext judges the tokens that come before a parenthesised list. After INTO, TABLE or an
// index's ON, the list names a table's columns. After SELECT, after an operator, or with no tokens
// at all, it is not table context.
TEST(OracleDialect, TableContextIsTheWordBeforeAColumnList) {
    struct Case {
        const char* before;
        bool table;
    } cases[] = {{"INSERT INTO", true}, {"CREATE TABLE", true}, {"CREATE INDEX I ON", true},
                 {"SELECT", false},     {"WHERE X =", false},   {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(tableContext(tokenize(c.before)), c.table) << c.before;
}

// The marker is refused only as ( + ) following an operand, so a parenthesised +1 is an expression
// and passes. The message quotes the comparison around the marker, here = B.ID (+).
TEST(OracleDialect, TheOldOuterJoinMarkerIsRefusedWhereItStands) {
    EXPECT_NO_THROW(refuseOldOuterJoin(tokenize("SELECT A.X FROM A LEFT JOIN B ON A.ID = B.ID")));
    EXPECT_NO_THROW(refuseOldOuterJoin(tokenize("SELECT (+1) FROM DUAL")));
    EXPECT_EQ(
        errorOf([] { refuseOldOuterJoin(tokenize("SELECT 1 FROM A, B WHERE A.ID = B.ID (+) AND 1 = 1")); }),
        "the outer-join marker (+) is not supported; write LEFT JOIN ... ON: = B.ID (+)");
}

// blockStatements reads the tokens from index 1, just after BEGIN, up to the end found by
// wholeBlockEnd. It splits on semicolons outside nested blocks and drops empty statements. A
// labelled END and a trailing slash belong to the block's end, and a nested BEGIN ... END stays
// one statement.
TEST(OracleDialect, BlockStatementsSplitOutsideNestedBlocks) {
    struct Case {
        const char* block;
        std::vector<std::string> statements;
    } cases[] = {
        {"BEGIN X; Y(1, 2); END;", {"X", "Y(1, 2)"}},
        {"BEGIN ;; X; END MY_BLOCK; /", {"X"}},
        {"BEGIN BEGIN A; B; END; C; END;", {"BEGIN A; B; END", "C"}},
    };
    for (const Case& c : cases) {
        const Tokens t = tokenize(c.block);
        EXPECT_EQ(texts(blockStatements(t, 1, wholeBlockEnd(t))), c.statements) << c.block;
    }
}

// wholeBlockEnd accepts exactly one BEGIN ... END block. A declaration section, an unclosed block
// and text after END each get their own message.
TEST(OracleDialect, WhatIsNotOneWholeBlockIsRefused) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"DECLARE X NUMBER; BEGIN NULL; END;", "cannot translate PL/SQL declarations: DECLARE"},
        {"BEGIN X;", "PLS-00103: BEGIN without END"},
        {"BEGIN X; END; SELECT 1 FROM DUAL", "PLS-00103: unexpected text after END: SELECT 1 FROM DUAL"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf([&] { wholeBlockEnd(tokenize(c.text)); }), c.error) << c.text;
}

// Only the exact words NULL, COMMIT and ROLLBACK, or nothing at all, count as Nothing. COMMIT_WORK
// and NULL + 1 are not those words, so they are read as procedure calls. DML and DDL such as
// INSERT, DELETE and ANALYZE are Plain.
TEST(OracleDialect, WhatEachStatementOfABlockIs) {
    using K = BlockStatementKind;
    struct Case {
        const char* statement;
        K kind;
    } cases[] = {
        {"", K::Nothing},
        {"null", K::Nothing},
        {"COMMIT", K::Nothing},
        {"ROLLBACK", K::Nothing},
        {"BEGIN X; END", K::Block},
        {"insert into T values (1)", K::Plain},
        {"DELETE KARVO.CLAUSULA_IN WHERE CHAVE = 1", K::Plain},
        {"ANALYZE KARVO.T", K::Plain},
        {"KARVO.PKG_KARVO.SET_EMPRESA(1)", K::Procedure},
        {"COMMIT_WORK", K::Procedure},
        {"NULL + 1", K::Procedure},
    };
    for (const Case& c : cases)
        EXPECT_EQ(blockStatementKind(tokenize(c.statement)), c.kind) << c.statement;
}

// A call is a dotted name, optionally followed by one parenthesised argument list that ends the
// statement. Name parts fold as nameText does. An operator after the list, a second word, or a
// literal is refused with the statement's text.
TEST(OracleDialect, ProcedureCallsOfABlock) {
    struct Case {
        const char* statement;
        std::string name; // empty: refused
        bool hasArguments;
    } cases[] = {
        {"KARVO.PKG_KARVO.SET_EMPRESA(:E)", "KARVO.PKG_KARVO.SET_EMPRESA", true},
        {"pkg_x.run", "PKG_X.RUN", false},
        {"\"Misto\".Proc()", "Misto.PROC", true},
        {"RAISE_APPLICATION_ERROR(-20001, 'x')", "RAISE_APPLICATION_ERROR", true},
        {"X.Y(1) + 2", "", false},
        {"X.Y Z", "", false},
        {"'text'", "", false},
    };
    for (const Case& c : cases) {
        const Tokens t = tokenize(c.statement);
        if (c.name.empty()) {
            EXPECT_EQ(errorOf([&] { readProcedureCall(t); }),
                      "cannot translate PL/SQL statement: " + joinTokens(t))
                << c.statement;
            continue;
        }
        const ProcedureCall call = readProcedureCall(t);
        EXPECT_EQ(call.name, c.name) << c.statement;
        EXPECT_EQ(call.hasArguments, c.hasArguments) << c.statement;
        // argumentsAt points at the opening parenthesis, or equals the token count when there is
        // no list.
        if (call.hasArguments)
            EXPECT_TRUE(t[call.argumentsAt].isOp("(")) << c.statement;
        else
            EXPECT_EQ(call.argumentsAt, t.size()) << c.statement;
    }
}

// The message names the identifier exactly as it was passed.
TEST(OracleDialect, AnUndeclaredNameGivesOraclesError) {
    EXPECT_EQ(errorOf([] { undeclared("KARVO.NADA"); }),
              "PLS-00201: identifier 'KARVO.NADA' must be declared");
}

} // namespace
} // namespace est03::oracle_sql
