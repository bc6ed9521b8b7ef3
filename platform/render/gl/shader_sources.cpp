/*
 * Holds the GLSL for the world, sky, blob, billboard and overlay passes and for resolving a
 * multisampled target. Attribute locations are fixed in the text, so vertex array setup must use
 * the same numbers. Several vertex shaders derive their corners from gl_VertexID and need no
 * vertex buffer for them. In the world shader, bone 0 means rigid and bone n reads row palette + n
 * - 1 of the bone texture, one matrix column per texel: palette 40 and bone 3 read row 42.
 */
#include "platform/render/gl/shader.h"

namespace gulch::render::gl::shaders {

// Instanced meshes. Per instance: model matrix, tint, extra emission with a
// saturation factor in .a, and the bone palette row (-1 = rigid).
const char* const kWorldVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aBone;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iTint;
layout(location = 9) in vec4 iEmission;
layout(location = 10) in float iPalette;
uniform mat4 uViewProj;
uniform sampler2D uBones;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
out vec3 vLocalNormal;
out vec4 vColor;
out vec4 vEmission;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 p = vec4(aPosition, 1.0);
    vec3 n = aNormal;
    int bone = int(aBone + 0.5);
    if (bone > 0 && iPalette >= 0.0) {
        int row = int(iPalette + 0.5) + bone - 1;
        mat4 b = mat4(texelFetch(uBones, ivec2(0, row), 0), texelFetch(uBones, ivec2(1, row), 0),
                      texelFetch(uBones, ivec2(2, row), 0), texelFetch(uBones, ivec2(3, row), 0));
        p = b * p;
        n = mat3(b) * n;
    }
    vec4 world = model * p;
    vWorld = world.xyz;
    vNormal = mat3(model) * n;
    vLocal = p.xyz;
    vLocalNormal = n;
    vColor = aColor * iTint;
    vEmission = iEmission;
    gl_Position = uViewProj * world;
}
)";

// The order of steps matters: light, then saturation, then emission, then fog, so a glow keeps its
// colour when its surface is greyed but still fades with distance. uFlags is a bit set; 5 means
// unlit and textured. The texture is projected in local space, so it stays fixed to a moving mesh.
// Ambient light is the sky's for a normal pointing up, the ground's for one pointing down and an
// even mix for a horizontal one. With fog from 50 to 150, a point 100 away is half fogged.
const char* const kWorldFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
in vec3 vLocalNormal;
in vec4 vColor;
in vec4 vEmission;
uniform vec4 uBaseColor;
uniform vec3 uEmission;
uniform float uSaturation;
uniform float uTextureScale;
uniform int uFlags;          // 1 unlit, 2 no fog, 4 albedo texture
uniform sampler2D uAlbedo;
uniform vec3 uLightDir;      // direction the light travels
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFog;           // start, end, enabled
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 c = vColor * uBaseColor;
    if ((uFlags & 4) != 0) {
        // Meshes carry no uvs: project the texture along the face's dominant axis.
        vec3 a = abs(vLocalNormal);
        vec2 uv = (a.x >= a.y && a.x >= a.z) ? vLocal.zy : ((a.y >= a.z) ? vLocal.xz : vLocal.xy);
        c *= texture(uAlbedo, uv * uTextureScale);
    }
    vec3 rgb = c.rgb;
    if ((uFlags & 1) == 0) {
        vec3 n = normalize(vNormal);
        vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        float diffuse = max(dot(n, -uLightDir), 0.0);
        rgb *= ambient + uLightColor * diffuse;
    }
    float grey = dot(rgb, vec3(0.299, 0.587, 0.114));
    rgb = mix(vec3(grey), rgb, max(uSaturation * vEmission.a, 0.0));
    rgb += uEmission + vEmission.rgb;
    if (uFog.z > 0.5 && (uFlags & 2) == 0) {
        float f = clamp((length(vWorld - uCameraPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        rgb = mix(rgb, uFogColor, f);
    }
    fragColor = vec4(rgb, c.a);
}
)";

// A full-screen triangle; the gradient follows the view ray's height so the
// horizon stays put when the camera pitches.
// A window's anti-aliased frame, resolved by a program of ours: the driver's own resolve
// is compiled afresh at every start by llvmpipe, ours comes from its shader cache.
const char* const kResolveVertex = R"(
void main() {
    gl_Position = vec4(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0, 0.0, 1.0);
}
)";

// texelFetch needs whole texel coordinates, so source and target must line up pixel for pixel.
// uSamples must be at least 1 and no more than the texture holds. If one of four samples is white
// and three are black, the pixel becomes 0.25.
const char* const kResolveFragment = R"(
uniform sampler2DMS uColor;
uniform int uSamples;
out vec4 fragColor;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < uSamples; ++i) sum += texelFetch(uColor, p, i);
    fragColor = sum / float(uSamples);
}
)";

const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Unprojects the pixel at the near and far planes and takes the direction between them. The square
// root makes the sky change fastest near the horizon: a height of 0.25 is already halfway to uTop.
// Below it, uBottom is reached at -0.25.
const char* const kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 rgb = dir.y >= 0.0 ? mix(uHorizon, uTop, sqrt(dir.y)) : mix(uHorizon, uBottom, min(-dir.y * 4.0, 1.0));
    fragColor = vec4(rgb, 1.0);
}
)";

// IDs 0 to 3 give the corners in triangle strip order, (-1,-1), (1,-1), (-1,1), (1,1). The quad
// lies flat in the xz plane, with the radius as half its side.
const char* const kBlobVertex = R"(
layout(location = 0) in vec4 iPositionRadius;
layout(location = 1) in float iOpacity;
uniform mat4 uViewProj;
out vec2 vCorner;
out float vOpacity;
void main() {
    vec2 c = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
    vCorner = c;
    vOpacity = iOpacity;
    vec3 p = iPositionRadius.xyz + vec3(c.x, 0.0, c.y) * iPositionRadius.w;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// Full opacity up to 0.35 of the radius, half at 0.675 and none from 1 on, so the quad's corners,
// 1.41 from the centre, stay invisible.
const char* const kBlobFragment = R"(
in vec2 vCorner;
in float vOpacity;
out vec4 fragColor;
void main() {
    float d = length(vCorner);
    fragColor = vec4(0.0, 0.0, 0.0, vOpacity * (1.0 - smoothstep(0.35, 1.0, d)));
}
)";

// Rotation is in degrees and turns the corner within the plane of the camera's right and up
// vectors, so the quad faces the view. The uv comes from the unrotated corner, which makes the
// image turn with the quad.
const char* const kBillboardVertex = R"(
layout(location = 0) in vec4 iPositionRotation;
layout(location = 1) in vec4 iColor;
layout(location = 2) in vec4 iUv;
layout(location = 3) in vec2 iSize;
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec2 c = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) - 0.5;
    float r = radians(iPositionRotation.w);
    vec2 rc = vec2(c.x * cos(r) - c.y * sin(r), c.x * sin(r) + c.y * cos(r)) * iSize;
    vec3 p = iPositionRotation.xyz + uCameraRight * rc.x + uCameraUp * rc.y;
    vUv = iUv.xy + (c + 0.5) * iUv.zw;
    vColor = iColor;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// The instance colour tints the texture and its alpha scales the texture's alpha; a white texture
// leaves the plain colour.
const char* const kBillboardFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// The clip rectangle and page are flat because they select rather than shade: interpolation could
// blur a page number or clip edge. They should be equal on all vertices of a triangle.
const char* const kOverlayVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aClip;
layout(location = 4) in float aPage;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vClip;
flat out float vPage;
void main() {
    vUv = aUv;
    vPage = aPage;
    vColor = aColor;
    vClip = aClip;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// vClip holds minimum x, y and maximum x, y in framebuffer pixels from the lower left, whatever
// uMatrix does. Fragments are tested at their centres: limits 10 and 20 keep 10.5 to 19.5, ten
// columns.
const char* const kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
flat in vec4 vClip;
flat in float vPage;
uniform sampler2D uTexture;
uniform sampler2D uTexture2;
out vec4 fragColor;
void main() {
    vec2 p = gl_FragCoord.xy;
    if (p.x < vClip.x || p.y < vClip.y || p.x > vClip.z || p.y > vClip.w) discard;
    // Both are sampled (outside any branch, so filtering stays defined) and one is kept.
    vec4 a = texture(uTexture, vUv);
    vec4 b = texture(uTexture2, vUv);
    fragColor = (vPage > 0.5 ? b : a) * vColor;
}
)";

}  // namespace gulch::render::gl::shaders
