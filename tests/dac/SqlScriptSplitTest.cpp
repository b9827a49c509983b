/*
 * Unit tests for SplitSqlScript, which cuts script text into statement strings according to a
 * TScriptDialect. It drops terminators, blank pieces and pieces that hold only comments, and it
 * reports unterminated quotes or comments by the line on which they start.
 */
#include <gtest/gtest.h>

#include "dac/UUniScript.h"
#include "platform/UErrors.h"

namespace verrandel {
namespace {

struct TSplitCase {
    TScriptDialect Dialect;
    const char* Text;
    std::vector<std::string> Statements;
};

TEST(SqlScriptSplit, SplitsAtTerminatorsOutsideQuotesAndComments) {
    const TSplitCase cases[] = {
        {TScriptDialect::Generic, "select 1; select 2;\n\n;  ", {"select 1", "select 2"}},
        {TScriptDialect::Generic,
         "insert into t values ('a;b', \"c;d\", `e;f`); select 2",
         {"insert into t values ('a;b', \"c;d\", `e;f`)", "select 2"}},
        {TScriptDialect::Generic, "select 'it''s; ok'; select 2", {"select 'it''s; ok'", "select 2"}},
        {TScriptDialect::Generic,
         "-- lead; comment\nselect 1 /* in; side */ ; /* only a comment; */",
         {"select 1 /* in; side */"}},
        {TScriptDialect::MySQL, "select 'a\\';b'; select 2", {"select 'a\\';b'", "select 2"}},
        {TScriptDialect::MySQL,
         "select 1 # hash; comment\n; select 2",
         {"select 1 # hash; comment", "select 2"}},
        {TScriptDialect::MySQL, "select 5--1; select 2", {"select 5--1", "select 2"}},
        {TScriptDialect::MySQL,
         "/*!40101 SET NAMES utf8mb4 */;\nselect 1;",
         {"/*!40101 SET NAMES utf8mb4 */", "select 1"}},
        {TScriptDialect::MySQL,
         "DELIMITER $$\nCREATE PROCEDURE p() BEGIN select 1; select 2; END$$\ndelimiter ;\nCALL p();",
         {"CREATE PROCEDURE p() BEGIN select 1; select 2; END", "CALL p()"}},
        {TScriptDialect::Oracle,
         "create table t (a int);\nCREATE OR REPLACE PROCEDURE p IS\nBEGIN\n  null;\nEND;\n/\nselect 1 from "
         "dual;",
         {"create table t (a int)", "CREATE OR REPLACE PROCEDURE p IS\nBEGIN\n  null;\nEND;",
          "select 1 from dual"}},
        {TScriptDialect::Oracle,
         "declare x int; begin x := 1; end;\n /  \nbegin null; end;",
         {"declare x int; begin x := 1; end;", "begin null; end;"}},
        {TScriptDialect::Oracle,
         "select q'[it's; here]' from dual;\nselect 1 from dual\n/\n",
         {"select q'[it's; here]' from dual", "select 1 from dual"}},
        {TScriptDialect::Oracle, "-- only\n/* comments */\n", {}},
    };
    for (const TSplitCase& c : cases) {
        EXPECT_EQ(SplitSqlScript(c.Text, c.Dialect), c.Statements) << c.Text;
    }
}

TEST(SqlScriptSplit, UnterminatedQuoteOrCommentNamesTheLineWhereItStarts) {
    const std::pair<const char*, const char*> cases[] = {
        {"select 1;\nselect 2;\nselect 'abc;\nselect 3;", "Unterminated quoted string starting at line 3"},
        {"select 1;\n\nselect `abc;", "Unterminated quoted identifier starting at line 3"},
        {"select 1; /* open\nselect 2;", "Unterminated comment starting at line 1"},
        {"\n\nselect \"x", "Unterminated quoted string starting at line 3"},
    };
    for (const auto& [text, message] : cases) {
        try {
            // In the MySQL dialect a double-quoted token counts as a string, not an identifier,
            // which the fourth case's message shows.
            SplitSqlScript(text, TScriptDialect::MySQL);
            ADD_FAILURE() << "no error for " << text;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

}  // namespace
}  // namespace verrandel
