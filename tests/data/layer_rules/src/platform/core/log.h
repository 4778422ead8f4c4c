/*
 * Defines an empty Log type, enough for headers that include it.
 */
#pragma once
struct Log {};
