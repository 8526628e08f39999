#include "platform/icon_image.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <wincodec.h>

#include <algorithm>

namespace wendrel::platform {

namespace {

// COM on the calling thread for one decoding, left as it was found.
class ComOnThread {
  public:
    ComOnThread() : m_result(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~ComOnThread() {
        if (SUCCEEDED(m_result)) {
            CoUninitialize();
        }
    }
    bool usable() const { return SUCCEEDED(m_result) || m_result == RPC_E_CHANGED_MODE; }

  private:
    HRESULT m_result;
};

template <typename T>
class ComPointer {
  public:
    ComPointer() = default;
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;
    ~ComPointer() {
        if (m_pointer != nullptr) {
            m_pointer->Release();
        }
    }
    T** put() { return &m_pointer; }
    T* operator->() const { return m_pointer; }
    T* get() const { return m_pointer; }

  private:
    T* m_pointer = nullptr;
};

UINT largerSide(IWICBitmapFrameDecode& frame) {
    UINT width = 0;
    UINT height = 0;
    frame.GetSize(&width, &height);
    return std::max(width, height);
}

// Of an ICO's frames, the one nearest the size: the smallest not smaller, else the largest.
UINT nearestFrame(IWICBitmapDecoder& decoder, UINT wantedSize) {
    UINT count = 0;
    decoder.GetFrameCount(&count);
    UINT best = 0;
    UINT bestSide = 0;
    for (UINT i = 0; i < count; ++i) {
        ComPointer<IWICBitmapFrameDecode> frame;
        if (FAILED(decoder.GetFrame(i, frame.put()))) {
            continue;
        }
        const UINT side = largerSide(*frame.get());
        const bool better =
            bestSide == 0 ||
            (bestSide < wantedSize ? side > bestSide : side >= wantedSize && side < bestSide);
        if (side <= static_cast<UINT>(kLargestIconSide) && better) {
            best = i;
            bestSide = side;
        }
    }
    return best;
}

std::optional<IconPixels> pixelsOf(IWICImagingFactory& factory, IWICBitmapFrameDecode& frame) {
    UINT width = 0;
    UINT height = 0;
    if (FAILED(frame.GetSize(&width, &height)) || width == 0 || height == 0 ||
        width > static_cast<UINT>(kLargestIconSide) ||
        height > static_cast<UINT>(kLargestIconSide)) {
        return std::nullopt;
    }
    ComPointer<IWICFormatConverter> converter;
    if (FAILED(factory.CreateFormatConverter(converter.put())) ||
        FAILED(converter->Initialize(&frame, GUID_WICPixelFormat32bppRGBA, WICBitmapDitherTypeNone,
                                     nullptr, 0, WICBitmapPaletteTypeCustom))) {
        return std::nullopt;
    }
    IconPixels pixels{static_cast<int>(width), static_cast<int>(height), {}};
    pixels.rgba.resize(static_cast<size_t>(width) * height * 4);
    if (FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.rgba.size()),
                                     pixels.rgba.data()))) {
        return std::nullopt;
    }
    return pixels;
}

}  // namespace

// WIC decodes PNG and ICO; it has no SVG decoder, so an SVG gives no pixels.
std::optional<IconPixels> decodeIconImage(std::string_view bytes, int wantedSize) {
    const ComOnThread com;
    ComPointer<IWICImagingFactory> factory;
    ComPointer<IWICStream> stream;
    ComPointer<IWICBitmapDecoder> decoder;
    if (!com.usable() || bytes.empty() || bytes.size() > MAXDWORD ||
        FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(factory.put()))) ||
        FAILED(factory->CreateStream(stream.put())) ||
        FAILED(
            stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                         static_cast<DWORD>(bytes.size()))) ||
        FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr,
                                                WICDecodeMetadataCacheOnDemand, decoder.put()))) {
        return std::nullopt;
    }
    ComPointer<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(nearestFrame(*decoder.get(), static_cast<UINT>(wantedSize)),
                                 frame.put()))) {
        return std::nullopt;
    }
    return pixelsOf(*factory.get(), *frame.get());
}

}  // namespace wendrel::platform
