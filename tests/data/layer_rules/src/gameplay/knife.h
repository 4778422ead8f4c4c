#pragma once
// The knife, as the layers below may not see it.
struct Knife {};
