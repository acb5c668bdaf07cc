/*
 * Checks how a header too long for one Bluetooth frame is cut into pieces and sent in answer to
 * the machine. makeblelongheader keeps the first 18 blocks in a head and spreads the rest over
 * marked pieces. Piece 1 goes first, each acknowledged marker brings the next payload, and the
 * head comes last. The exchange helper plays the machine's side, so the tests can put the payload
 * together again and compare it byte for byte.
 */
#include "job/ble_long_header.h"

#include <gtest/gtest.h>

#include <vector>

#include "job/job_header.h"
#include "protocol/o.h"

namespace orvex {
namespace {

// A header payload whose every byte tells where it came from.
std::vector<std::uint8_t> payloadof(int blocks) {
    std::vector<std::uint8_t> p(offlineheaderlen(blocks));
    // The i / 256 term shifts the pattern on every 256 bytes. Without it byte 256 would equal byte
    // 0 of the pattern, and pieces taken from the wrong place could go unnoticed.
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = std::uint8_t(i * 7 + i / 256);
    p[0] = o::mode_dsd_dk;
    return p;
}

// Plays the machine: acknowledges each piece with its marker until the head
// arrives; returns every frame payload sent, the first piece included.
std::vector<std::vector<std::uint8_t>> exchange(const BleLongHeader& h) {
    std::vector<std::vector<std::uint8_t>> sent{blepiecepayload(h, 1)};
    // A first byte below blefirstmarker identifies the head and ends the exchange. The cap of 10
    // stops a faulty answer from looping for ever; the longest header here needs 5 pieces and the
    // head.
    while (sent.size() < 10 && sent.back()[0] >= blefirstmarker) {
        const auto next = blenextpayload(h, sent.back()[0]);
        if (next.empty()) break;
        sent.push_back(next);
    }
    return sent;
}

TEST(BleLongHeader, HeadersOfEighteenBlocksFitOneFrameAndAreNotCut) {
    for (int b : {1, 18}) {
        EXPECT_FALSE(needsblepieces(b));
        const BleLongHeader h = makeblelongheader(payloadof(b), b);
        EXPECT_EQ(h.blelxcount, 0) << b;
        EXPECT_TRUE(blepiecepayload(h, 1).empty()) << b;
    }
    // Eighteen blocks give a payload of 177 bytes, and 4 more for the frame reach the limit
    // exactly.
    EXPECT_EQ(offlineheaderlen(18) + 4, 181u);  // the largest frame of the link
}

// A piece holds 22 blocks of 8 bytes, 176 in all. For 41 blocks, 23 lie beyond the head: one full
// piece and 1 left over. For 40 the 22 fill one piece, so the remainder is 0 and no empty second
// piece may follow.
TEST(BleLongHeader, PiecesCountAndRemainderFollowTheBlocksBeyondEighteen) {
    struct Case {
        int blocks;
        int count;
        int yucount;
        std::vector<std::size_t> piecesizes;
    } cases[] = {
        {19, 1, 1, {8}},
        {39, 1, 21, {168}},
        {40, 1, 0, {176}},
        {41, 2, 1, {176, 8}},
        {62, 2, 0, {176, 176}},
        {128, 5, 0, {176, 176, 176, 176, 176}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocks);
        ASSERT_TRUE(needsblepieces(c.blocks));
        const auto payload = payloadof(c.blocks);
        const BleLongHeader h = makeblelongheader(payload, c.blocks);
        EXPECT_EQ(h.blelxcount, c.count);
        EXPECT_EQ(h.blelxyucount, c.yucount);
        std::vector<std::size_t> sizes;
        for (int k = 1; k <= h.blelxcount; ++k) sizes.push_back(h.piece(k).size());
        EXPECT_EQ(sizes, c.piecesizes);
        EXPECT_TRUE(h.piece(h.blelxcount + 1).empty());
    }
}

TEST(BleLongHeader, MachineAnswersBringEachPieceInTurnAndTheHeadLast) {
    for (int blocks : {19, 40, 41, 62, 100, 128}) {
        SCOPED_TRACE(blocks);
        const auto payload = payloadof(blocks);
        const BleLongHeader h = makeblelongheader(payload, blocks);
        const auto sent = exchange(h);
        ASSERT_EQ(sent.size(), std::size_t(h.blelxcount) + 1);
        // Pieces carry markers 100, 101, ... and the table in order; then the head.
        std::vector<std::uint8_t> rebuilt;
        // The bound leaves out the last payload, which is the head. Each marker byte is skipped
        // when the table is collected.
        for (std::size_t k = 0; k + 1 < sent.size(); ++k) {
            EXPECT_EQ(sent[k][0], 100 + k);
            EXPECT_LE(sent[k].size(), 177u);  // 181 with the frame header
            rebuilt.insert(rebuilt.end(), sent[k].begin() + 1, sent[k].end());
        }
        const auto& head = sent.back();
        ASSERT_EQ(head.size(), 177u);
        EXPECT_EQ(head[0], o::mode_dsd_dk);
        // The head is sent last but holds the start of the payload, so it goes in front of the
        // collected pieces.
        std::vector<std::uint8_t> whole(head.begin(), head.end());
        whole.insert(whole.end(), rebuilt.begin(), rebuilt.end());
        EXPECT_EQ(whole, payload);
    }
}

// Two pieces carry markers 100 and 101, and the answer to 101 already brings the head. Any other
// marker must get an empty payload, and so must 100 when no header has been cut.
TEST(BleLongHeader, MarkersThatNameNoSentPieceBringNothing) {
    const BleLongHeader h = makeblelongheader(payloadof(41), 41);  // two pieces
    for (int marker : {0, 4, 99, 102, 104, 105, 255})
        EXPECT_TRUE(blenextpayload(h, std::uint8_t(marker)).empty()) << marker;
    EXPECT_TRUE(blenextpayload(BleLongHeader{}, 100).empty());
}

// The payload must have exactly the length its block count calls for. With 129 blocks the length
// fits, but the count itself is too high, and again no pieces are made.
TEST(BleLongHeader, PayloadOfTheWrongLengthIsNotCut) {
    auto p = payloadof(30);
    p.pop_back();
    EXPECT_EQ(makeblelongheader(p, 30).blelxcount, 0);
    EXPECT_EQ(makeblelongheader(payloadof(129), 129).blelxcount, 0);
}

}  // namespace
}  // namespace orvex
