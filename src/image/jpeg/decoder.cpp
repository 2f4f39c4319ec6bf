#include "image/jpeg/decoder.h"

// The decoder's life: the header, the set-up, and the row driver that hands the lines out.

namespace ocrin::jpeg {

Decoder::Decoder() noexcept {
    blockMaxZag.fill(blockSize);
}

Status Decoder::status() const noexcept {
    if (decodeStatus == Status::ok && reader.readFailed())
        return Status::readFailed;
    return decodeStatus;
}

void Decoder::stop(Status why) noexcept {
    // The arena stays until the decoder is destroyed: a stop deep inside a row must not pull the
    // tables from under the code that is still running on them.
    if (status() == Status::ok)
        decodeStatus = why;
    reader.closeInput();
}

bool Decoder::readHeader(ReadFunction read) noexcept {
    if (!reader.start(read)) {
        stop(Status::readFailed);
        return false;
    }
    return locateFrameHeader();
}

bool Decoder::prepare() noexcept {
    if (stopped() || !initFrame())
        return false;
    if (isProgressive) {
        if (!initProgressive())
            return false;
    } else {
        bool failed;
        if (initScan(failed) == 0) {
            if (!failed)
                stop(Status::unexpectedMarker); // the image ends before its first scan
            return false;
        }
    }
    ready = true;
    return !stopped();
}

int Decoder::decode(const std::uint8_t*& line, int& length) noexcept {
    if (stopped() || !ready)
        return -1;
    if (linesLeft == 0)
        return 1;

    if (mcuLinesLeft == 0) {
        if (isProgressive)
            loadNextRow();
        else if (!decodeNextRow())
            return -1;
        if (linesLeft <= mcuHeight && !findEndOfImage())
            return -1;
        mcuLinesLeft = mcuHeight;
    }

    line = convertLine();
    length = rowBytes;
    --mcuLinesLeft;
    --linesLeft;
    return 0;
}

bool Decoder::findEndOfImage() noexcept {
    if (isProgressive)
        return true; // every scan was read during the set-up
    // Any marker will do: EOI normally, also a further scan or frame.
    reader.reloadRaw();
    return processMarkers(true) != 0;
}

const std::uint8_t* Decoder::convertLine() noexcept {
    const int row = mcuHeight - mcuLinesLeft;
    if (dctUpsample) {
        convertExpandedLine(sampleBuffer, frameMcusX, row, lineBuffer0);
        return lineBuffer0;
    }
    switch (layout) {
    case Layout::grey:
        convertGreyLine(sampleBuffer, frameMcusX, row, lineBuffer0);
        break;
    case Layout::h1v1:
        convertH1V1Line(colour, sampleBuffer, frameMcusX, row, lineBuffer0);
        break;
    case Layout::h2v1:
        convertH2V1Line(colour, sampleBuffer, frameMcusX, row, lineBuffer0);
        break;
    case Layout::h1v2:
        // Two lines share a chroma line: both are converted on the first.
        if (mcuLinesLeft % 2 != 0)
            return lineBuffer1;
        convertH1V2Lines(colour, sampleBuffer, frameMcusX, row, lineBuffer0, lineBuffer1);
        break;
    case Layout::h2v2: // always upsampled in the DCT domain, above
        break;
    }
    return lineBuffer0;
}

} // namespace ocrin::jpeg
