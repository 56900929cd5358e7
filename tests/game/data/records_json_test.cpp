// The JSON form of the two tables: members by name, missing members as 0 or
// empty, unknown members ignored, wrong kinds refused, and compact output in
// declaration order that reads back to the same values.
#include "game/data/checkDataOne.h"
#include "game/data/soliderAttribute.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the conversion of both tables to and from JSON text, with no manager and no files
// involved. A table is filled by hand, written with toJson and compared letter by letter, or a
// text goes through parse and the resulting records are compared as values. The sample record
// gives nearly every member a value of its own kind, so a member that is dropped or moved changes
// the text. Since parse either gives a table or refuses the whole text, each test makes sure there
// is a result before it looks inside.
soliderAttribute sampleRecord() {
    soliderAttribute a;
    a.ID = 2;
    a.NAME = "Archer";
    a.CN = "弓箭手";
    a.OCC = "archer";
    a.ATK = 9;
    a.DEF = 1;
    a.ATS = 1.25f;
    a.SPD = 1.8f;
    a.HP = 26;
    a.ATR = 600;
    a.AOE = 0;
    a.ATP = "long";
    a.BTP = 1;
    a.EXP = 6;
    a.AREA = 0.8f;
    a.LV = 3;
    a.ISGet = 1;
    a.CE = 400;
    a.Coin_lock = 0;
    a.Video_lock = 1;
    a.LV_lock = 0;
    return a;
}

TEST(SoldierJson, WritesCompactlyInDeclarationOrder) {
    soldierAttributeData t;
    t.soliderList = {sampleRecord()};
    // The order of the members and the form of the numbers are part of the check: 1.8f is written
    // as 1.8 and not with the digits of its nearest binary value, whole floats have no decimal
    // point, and Chinese text is not escaped.
    EXPECT_EQ(t.toJson(),
              "{\"soliderList\":[{\"ID\":2,\"NAME\":\"Archer\",\"CN\":\"弓箭手\",\"OCC\":\"archer\","
              "\"ATK\":9,\"DEF\":1,\"ATS\":1.25,\"SPD\":1.8,\"HP\":26,\"ATR\":600,\"AOE\":0,"
              "\"ATP\":\"long\",\"BTP\":1,\"EXP\":6,\"AREA\":0.8,\"LV\":3,\"ISGet\":1,\"CE\":400,"
              "\"Coin_lock\":0,\"Video_lock\":1,\"LV_lock\":0}]}");
}

TEST(SoldierJson, ReadsBackWhatItWrites) {
    soldierAttributeData t;
    t.soliderList = {sampleRecord(), sampleRecord()};
    // Neither 0.7 nor 3.4 has an exact binary form, so equality after reading back shows that
    // enough digits are written.
    t.soliderList[1].ATS = 0.7f;
    t.soliderList[1].SPD = 3.4f;
    t.soliderList[1].NAME = "Dragon";
    const auto back = soldierAttributeData::parse(t.toJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, t);
}

TEST(SoldierJson, MissingMembersReadAsZeroAndUnknownOnesAreIgnored) {
    const auto t = soldierAttributeData::parse(
        R"({"soliderList":[{"NAME":"Mage","ATK":11.5,"BTP":2,"Extra":[1,2],"note":"x"}],"version":3})");
    ASSERT_TRUE(t);
    ASSERT_EQ(t->soliderList.size(), 1u);
    // A fresh record stands for the absent members, so this also ties the default member values to
    // what parse leaves behind.
    soliderAttribute expected;
    expected.NAME = "Mage";
    expected.ATK = 11.5f;
    expected.BTP = 2;
    EXPECT_EQ(t->soliderList[0], expected);
}

TEST(SoldierJson, AnObjectWithoutTheListIsAnEmptyTable) {
    // A missing list is fine, but a list of the wrong kind, such as an object, is refused in the
    // next test.
    const auto t = soldierAttributeData::parse("{}");
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->soliderList.empty());
}

TEST(SoldierJson, RefusesTextsThatAreNotOfThisForm) {
    // One wrong member refuses the whole table. A null is not treated as a missing member, true
    // does not pass for 1, and BTP does not take a number as large as 1e20.
    for (const char* bad : {"", "not json", "{\"soliderList\":[", "[]", "42", "{\"soliderList\":{}}",
                            "{\"soliderList\":[1]}", "{\"soliderList\":[{\"ATK\":\"ten\"}]}",
                            "{\"soliderList\":[{\"NAME\":5}]}", "{\"soliderList\":[{\"LV\":null}]}",
                            "{\"soliderList\":[{\"ISGet\":true}]}", "{\"soliderList\":[{\"BTP\":1e20}]}"}) {
        SCOPED_TRACE(bad);
        std::string error;
        EXPECT_FALSE(soldierAttributeData::parse(bad, &error));
        EXPECT_FALSE(error.empty());
        // The reason must fit on one line.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(StageJson, ReadsMembersByNameWithDefaults) {
    const auto t = checkDataClass::parse(
        R"({"checkData":[{"Level":1,"upper":2,"recover":3,"unit1":4,"unit2":5,"unit3":6,"unit4":7,"soilderlevel":8,"reword":9},
                         {"reword":150,"comment":"boss"}]})");
    ASSERT_TRUE(t);
    ASSERT_EQ(t->checkData.size(), 2u);
    EXPECT_EQ(t->checkData[0], (checkDataOne{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Level stays 0 when it is left out; it is not filled in from the row's position.
    EXPECT_EQ(t->checkData[1], (checkDataOne{0, 0, 0, 0, 0, 0, 0, 0, 150}));
}

TEST(StageJson, WritesCompactlyAndReadsBack) {
    checkDataClass t;
    t.checkData = {checkDataOne{1, 1, 1, 2, 0, 0, 0, 1, 100}};
    EXPECT_EQ(t.toJson(), "{\"checkData\":[{\"Level\":1,\"upper\":1,\"recover\":1,\"unit1\":2,\"unit2\":0,"
                          "\"unit3\":0,\"unit4\":0,\"soilderlevel\":1,\"reword\":100}]}");
    // This fails as well if parse refuses the text, since no table is never equal to t.
    EXPECT_EQ(checkDataClass::parse(t.toJson()), t);
}

TEST(StageJson, RefusesTextsThatAreNotOfThisForm) {
    // The quoted "7" is refused although it spells a number. 4294967296 is 2^32, which cut down to
    // 32 bits would silently become 0, so it has to be refused and not narrowed.
    for (const char* bad :
         {"", "{", "[]", "{\"checkData\":3}", "{\"checkData\":[[]]}", "{\"checkData\":[{\"upper\":\"7\"}]}",
          "{\"checkData\":[{\"reword\":4294967296}]}"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(checkDataClass::parse(bad));
    }
}

} // namespace
