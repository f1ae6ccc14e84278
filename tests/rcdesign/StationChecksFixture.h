// A beam ready for the section checks: spans and the model, materials given value by value,
// bars and stirrups placed directly, and the station check records in memory.
#pragma once

#include "analysis/BeamModel.h"
#include "core/DocumentBlock.h"
#include "core/FileMemory.h"
#include "core/records/MaterialRecord.h"
#include "core/records/StationCheck.h"
#include "model/Materials.h"
#include "platform/posix/Cp1252.h"
#include "platform/posix/TempFolder.h"
#include "tests/support/JobFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <numbers>
#include <vector>

namespace ruv::test {

constexpr double MPa = 1e6;

// Straight bars at height y from z0 to z1.
inline RebarRecord StraightBar(double y, double z0, double z1, int32_t bars, double diameter) {
    return PlacedBar({{y, z0, 1.0, RebarRecord::SegmentStraight}, {y, z1, 1.0, 0}}, bars, diameter);
}

inline double BarArea(int32_t bars, double diameter) {
    return bars * std::numbers::pi / 4 * diameter * diameter;
}

// Two-legged closed stirrups of span 1 from the span start, zones of (length, spacing).
inline StirrupRecord
Stirrups(double diameter, std::initializer_list<std::pair<double, double>> zones, double dz = 0.0) {
    StirrupRecord s{};
    s.shape = 1;
    s.dimensionCount = 3;
    s.positionCodes =
        StirrupCodes(StirrupRecord::PlacementWeb, StirrupRecord::LongitudinalOriginStart,
                     StirrupRecord::ZoneReferenceStart);
    s.transverseReferenceSpan = 1;
    s.longitudinalReferenceSpan = 1;
    s.diameter = diameter;
    s.dz = dz;
    int32_t j = 0;
    for (const auto& [length, spacing] : zones) {
        s.zoneLengths[j] = length;
        s.zoneSpacings[j] = spacing;
        ++j;
    }
    s.zoneCount = j;
    return s;
}

inline void PutStirrups(const std::vector<StirrupRecord>& stirrups) {
    BoxPacketPut(stirrups.data(), static_cast<int32_t>(stirrups.size() * sizeof(StirrupRecord)),
                 static_cast<int32_t>(stirrups.size()), StirrupRecord::Packet, 0);
}

// Materials as the pages store them; the derived values come from the material routines.
struct ConcreteValues {
    double rck = 30 * MPa;
    double fck = 25 * MPa;
    double gammaC = 1.5;
    double ec = 3.0e10;           // allowable stresses
    double allowed = -9.75 * MPa; // allowable compressive stress
};
struct SteelValues {
    double fyk = 450 * MPa;
    double gammaS = 1.15;
    double n = 15.0;
    double allowed = 255 * MPa;
};

inline void PutConcrete(const ConcreteValues& v) {
    MaterialRecord r{};
    r.limitState[concrete::Rck] = v.rck;
    r.limitState[concrete::Fck] = v.fck;
    r.limitState[concrete::Ecm] = 3.1e10;
    r.limitState[concrete::GammaC] = v.gammaC;
    r.limitState[concrete::EpsC2] = -0.002;
    r.limitState[concrete::EpsCu2] = -0.0035;
    r.limitState[concrete::EpsC3] = -0.00175;
    r.limitState[concrete::EpsCu3] = -0.0035;
    r.allowableStress[allowable::Strength] = v.rck;
    r.allowableStress[allowable::ElasticModulus] = v.ec;
    r.allowableStress[allowable::Homogenisation] = 1.0;
    r.allowableStress[allowable::CompressiveStress] = v.allowed;
    BoxPacketPut(&r, sizeof r, 1, MaterialRecord::ConcretePacket, 0);
}

inline void PutSteel(const SteelValues& v) {
    MaterialRecord r{};
    r.limitState[steel::Fyk] = v.fyk;
    r.limitState[steel::Ftk] = 1.08 * v.fyk;
    r.limitState[steel::Es] = 2.0e11;
    r.limitState[steel::GammaS] = v.gammaS;
    r.limitState[steel::EpsUd] = 0.0675;
    r.limitState[steel::EpsUk] = 0.05;
    r.allowableStress[allowable::Strength] = v.fyk;
    r.allowableStress[allowable::Homogenisation] = v.n;
    r.allowableStress[allowable::TensileStress] = v.allowed;
    BoxPacketPut(&r, sizeof r, 1, MaterialRecord::SteelPacket, 0);
}

// Default settings (limit states, cot(theta) 2.5 as an upper limit, alpha_cc 0.85, v1 0.5),
// C25/30 and B450 steel as above.
class CheckTest : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        DocumentBlockDefaults(Document().block);
        Document().block.CalcMethod = 2;
        PutConcrete({});
        PutSteel({});
        // A list of several findings goes into the message file for the text viewer.
        messagePath = posix::Utf8ToCp1252(posix::CreateTempFile("msg", ".TXT"));
        ASSERT_FALSE(messagePath.empty());
        CreateFileHandle(messageFile, messagePath.c_str(), file::OpenExisting,
                         file::AccessReadWrite);
        ASSERT_NE(messageFile, 0);
        Interface().MessageFile = messageFile;
    }
    void TearDown() override {
        if (messageFile != 0) {
            CloseFile(messageFile, messagePath.c_str(), 1);
        }
        ResetInterfaceRegion();
        JobTest::TearDown();
    }

    // Span table and model of spans of one section.
    void beam(std::initializer_list<double> lengths, const SectionRecord& section) {
        std::vector<SpanRecord> rows(lengths.size() + 1, SpanRecord{});
        std::size_t i = 0;
        for (double length : lengths) {
            rows[i].length = length;
            rows[i].section = section;
            ++i;
        }
        BoxPacketPut(rows.data(), static_cast<int32_t>(rows.size() * sizeof(SpanRecord)),
                     static_cast<int32_t>(lengths.size()), SpanRecord::Packet, 0);
        BuildModel();
        records.assign(lengths.size() * StationCheck::PerMember, StationCheck{});
    }

    StationCheck& at(int32_t span, int32_t station) {
        return records[static_cast<std::size_t>(StationCheckIndex(span, station) - 1)];
    }

    // The same design values at every station.
    void designEverywhere(double momentMin, double momentMax, double shearMin, double shearMax) {
        for (StationCheck& r : records) {
            r.momentMin = momentMin;
            r.momentMax = momentMax;
            r.shearMin = shearMin;
            r.shearMax = shearMax;
        }
    }

    std::vector<StationCheck> records;
    std::string messagePath;
    int32_t messageFile = 0;
};

} // namespace ruv::test
